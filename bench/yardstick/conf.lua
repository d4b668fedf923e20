function love.conf(t)
    t.window.width = 1600
    t.window.height = 720
    t.window.title = "yardstick"
    t.modules.joystick = false
    t.modules.physics = false
end
