// Clues in the shipped game agree with what they point at.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/register_components.h"
#include "platform/core/node.h"
#include "platform/render/visuals.h"
#include "platform/scene/loader.h"
#include "puzzles/number_lock.h"

namespace {

// Clockwise degrees from 12 of a hand whose picture points at 3 when its node is not turned (turns
// are counter-clockwise).
double clock_degrees(const lk::Node& hand) {
    double d = 90.0 - hand.local_rotation().z;
    return std::fmod(std::fmod(d, 360.0) + 360.0, 360.0);
}

std::string time_in_words(int hour, int minute) {
    static const char* names[] = {"twelve", "one",   "two",   "three", "four", "five",
                                  "six",    "seven", "eight", "nine",  "ten",  "eleven"};
    switch (minute) {
        case 0:
            return std::string(names[hour % 12]) + " o'clock";
        case 15:
            return std::string("a quarter past ") + names[hour % 12];
        case 30:
            return std::string("half past ") + names[hour % 12];
        case 45:
            return std::string("a quarter to ") + names[(hour + 1) % 12];
        default:
            return "";
    }
}

TEST(Clues, TheStudyClockShowsTheTimeItsCaptionNames) {
    lk::register_all_components();
    auto loaded = lk::load_scene_file(std::string(LATCHKEY_SOURCE_DIR) + "/content/scenes/main.json");
    ASSERT_TRUE(loaded.ok());
    lk::Node* view = loaded.root->find("zoom_container/zoom5");
    ASSERT_TRUE(view);
    lk::Node* hour = view->find("hour");
    lk::Node* minute = view->find("minute");
    lk::Node* caption = view->find("caption/text");
    ASSERT_TRUE(hour && minute && caption);
    const double m = clock_degrees(*minute) / 6.0;
    const int whole_minutes = static_cast<int>(std::lround(m)) % 60;
    ASSERT_EQ(whole_minutes % 15, 0) << "the minute hand stands between quarters: " << m;
    // The hour hand has moved on from its hour by the minutes gone.
    const double h = (clock_degrees(*hour) - whole_minutes / 2.0) / 30.0;
    ASSERT_NEAR(h, std::round(h), 0.05) << "the hour hand does not agree with the minute hand";
    const int whole_hours = static_cast<int>(std::lround(h));
    const std::string words = time_in_words(whole_hours, whole_minutes);
    EXPECT_NE(caption->get<lk::TextLabel>()->text.find(words), std::string::npos)
        << "the hands show " << words << "; the caption says: " << caption->get<lk::TextLabel>()->text;
}

// The tool-wall note sketches the cabinet dials as they stand when the lock opens. The sketch turns
// each pointer clockwise (SVG), the dials' nodes turn counter-clockwise; both pictures point up
// unturned.
TEST(Clues, TheToolWallSketchShowsTheDialsAsTheyOpenTheCabinet) {
    lk::register_all_components();
    auto loaded = lk::load_scene_file(std::string(LATCHKEY_SOURCE_DIR) + "/content/scenes/main.json");
    ASSERT_TRUE(loaded.ok());
    lk::Node* view = loaded.root->find("zoom_container/zoom17");
    lk::Node* note = loaded.root->find("zoom_container/zoom9/note/sketch");
    ASSERT_TRUE(view && note);
    auto* lock = view->get<NumberLock>();
    auto* sketch = note->get<lk::Sprite>();
    ASSERT_TRUE(lock && sketch);
    std::ifstream in(std::string(LATCHKEY_SOURCE_DIR) + "/content/" + sketch->image);
    std::stringstream svg;
    svg << in.rdbuf();
    std::vector<int> sketched;
    const std::string text = svg.str();
    // The dials stand left to right in the sketch, each in a group turned by rotate(DEGREES).
    for (auto at = text.find("rotate("); at != std::string::npos; at = text.find("rotate(", at + 1))
        sketched.push_back(((std::stoi(text.substr(at + 7)) % 360) + 360) % 360);
    std::vector<int> opening;
    std::stringstream answer(lock->answer);
    for (std::string part; std::getline(answer, part, ',');)
        if (!part.empty()) opening.push_back(((-std::stoi(part) % 360) + 360) % 360);
    EXPECT_EQ(sketched, opening)
        << "clockwise degrees from up: the sketch, then the dials that open the lock";
}

}  // namespace
