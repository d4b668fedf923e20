-- Start-up yardstick: a window with one sprite and a label, closed after its first presented frame.
local sprite
function love.load()
    local data = love.image.newImageData(64, 64)
    data:mapPixel(function(x, y) return x / 64, y / 64, 0.6, 1 end)
    sprite = love.graphics.newImage(data)
end
local frames = 0
function love.draw()
    love.graphics.draw(sprite, 100, 100)
    love.graphics.print("Latchkey yardstick", 100, 200)
end
function love.update()
    frames = frames + 1
    if frames > 1 then love.event.quit() end
end
