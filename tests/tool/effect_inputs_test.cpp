// What an effect reads of its user, in-process: iMouse in the site's convention through a click and a drag,
// the keyboard texture through presses, repeats and releases, and the date running on from a given one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effect_inputs.h"

namespace shadercheck {
namespace {

// Builds a pointer event; the key field keeps its default.
InputEvent button(InputEvent::Kind kind, double x = 0, double y = 0) {
    InputEvent event;
    event.kind = kind;
    event.x = x;
    event.y = y;
    return event;
}

// Builds a key event; x and y keep their defaults.
InputEvent key(InputEvent::Kind kind, int code) {
    InputEvent event;
    event.kind = kind;
    event.key = code;
    return event;
}

// Reads iMouse and then ends the frame, so each call moves on one frame. That is what turns w
// negative after the frame of a click.
std::vector<double> mouseOf(EffectInputs& inputs) {
    FrameInputs frame;
    inputs.mouse(frame);
    inputs.endFrame();
    return {frame.mouseX, frame.mouseY, frame.mouseZ, frame.mouseW};
}

// Frame by frame: what the window's user does before it, and the iMouse it gives.
TEST(EffectInputs, TheMouseFollowsTheSitesConvention) {
    using Kind = InputEvent::Kind;
    // Traced through: the click at (10, 20) gives (10, 20, 10, 20). Dragging moves xy to (15, 25)
    // and w turns -20. Release makes z -10 too. A down and up before one frame still shows w
    // positive (6) for that frame only, then -6.
    struct Frame {
        const char* what;
        std::vector<InputEvent> events;
        std::vector<double> mouse;
    } frames[] = {
        {"before any click: all zero, wherever the cursor", {button(Kind::Move, 30, 40)}, {0, 0, 0, 0}},
        {"the frame of the click: zw the click, both positive", {button(Kind::ButtonDown, 10, 20)}, {10, 20, 10, 20}},
        {"held and dragged: xy follows, w negative", {button(Kind::Move, 12, 22), button(Kind::Move, 15, 25)},
         {15, 25, 10, -20}},
        {"released elsewhere: xy there, z negative too", {button(Kind::ButtonUp, 16, 26)}, {16, 26, -10, -20}},
        {"moved without a button: nothing changes", {button(Kind::Move, 70, 80)}, {16, 26, -10, -20}},
        {"a click down and up between two frames: w positive for that frame",
         {button(Kind::ButtonDown, 5, 6), button(Kind::ButtonUp, 5, 6)}, {5, 6, -5, 6}},
        {"and negative after it", {}, {5, 6, -5, -6}},
    };
    // One EffectInputs runs through all frames, so each row's expected iMouse depends on every row
    // before it.
    EffectInputs inputs;
    for (const Frame& frame : frames) {
        for (const InputEvent& event : frame.events) inputs.take(event);
        EXPECT_EQ(frame.mouse, mouseOf(inputs)) << frame.what;
    }
}

// The three rows of a key's column: held, pressed this frame, toggled.
std::vector<int> column(const EffectInputs& inputs, int code) {
    // The texture is row-major, kKeyboardWidth bytes a row. For space (32), the code reads bytes
    // 32, kKeyboardWidth + 32 and 2 * kKeyboardWidth + 32.
    const std::vector<uint8_t>& texture = inputs.keyboard();
    return {texture[static_cast<size_t>(code)], texture[static_cast<size_t>(kKeyboardWidth + code)],
            texture[static_cast<size_t>(2 * kKeyboardWidth + code)]};
}

TEST(EffectInputs, TheKeyboardTextureHoldsEachKeysRows) {
    using Kind = InputEvent::Kind;
    const int space = 32, left = 37;
    EffectInputs inputs;
    // The texture has its full size before any key is pressed.
    EXPECT_EQ(static_cast<size_t>(kKeyboardWidth * kKeyboardHeight), inputs.keyboard().size());
    EXPECT_EQ((std::vector<int>{0, 0, 0}), column(inputs, space));
    inputs.take(key(Kind::KeyDown, space));
    // No endFrame has run yet, so the press still counts as this frame's.
    EXPECT_EQ((std::vector<int>{255, 255, 255}), column(inputs, space)) << "the frame it went down in";
    inputs.endFrame();
    inputs.take(key(Kind::KeyDown, space));  // the system repeats a key held
    // The repeat after endFrame neither marks the key pressed again nor flips its toggle.
    EXPECT_EQ((std::vector<int>{255, 0, 255}), column(inputs, space)) << "held";
    inputs.take(key(Kind::KeyUp, space));
    inputs.endFrame();
    EXPECT_EQ((std::vector<int>{0, 0, 255}), column(inputs, space)) << "released: still toggled";
    inputs.take(key(Kind::KeyDown, space));
    inputs.take(key(Kind::KeyUp, space));
    // A press and release before one frame leaves held 0 and pressed 255, and it flips the toggle
    // back to 0.
    EXPECT_EQ((std::vector<int>{0, 255, 0}), column(inputs, space)) << "pressed again between two frames";
    EXPECT_EQ((std::vector<int>{0, 0, 0}), column(inputs, left)) << "another key";
    // Codes outside the texture are only required not to fail; nothing is checked after them.
    inputs.take(key(Kind::KeyDown, 300));  // no column of the texture: left alone
    inputs.take(key(Kind::KeyDown, -1));
}

// seconds counts from midnight of the day. Worked: 86000 + 800 = 86800, which is a day and 400 s,
// so 2024-02-28 runs into the 29th but 2023-02-28 into March 1. Negative seconds go back from
// 2000-03-01 to 2000-02-29, because 2000 is a leap year. 366 days from 1999-12-31 lands on
// 2000-12-31.
TEST(EffectInputs, TheDateRunsOnAcrossMidnightMonthsAndLeapYears) {
    struct Case {
        CivilTime start;
        double seconds;
        CivilTime expected;
    } cases[] = {
        {{2024, 5, 1, 43200}, 1.5, {2024, 5, 1, 43201.5}},
        {{2024, 12, 31, 86399}, 2, {2025, 1, 1, 1}},
        {{2024, 2, 28, 86000}, 800, {2024, 2, 29, 400}},
        {{2023, 2, 28, 86000}, 800, {2023, 3, 1, 400}},
        {{2000, 3, 1, 10}, -20, {2000, 2, 29, 86390}},
        {{1999, 12, 31, 0}, 86400 * 366.0, {2000, 12, 31, 0}},
    };
    for (const Case& c : cases) {
        const CivilTime date = civilTimeAfter(c.start, c.seconds);
        const std::string what = std::to_string(c.start.year) + "-" + std::to_string(c.start.month) + "-" +
                                 std::to_string(c.start.day) + " + " + std::to_string(c.seconds);
        EXPECT_EQ(c.expected.year, date.year) << what;
        EXPECT_EQ(c.expected.month, date.month) << what;
        EXPECT_EQ(c.expected.day, date.day) << what;
        // Compares within floating-point rounding, which the fractional 43201.5 needs.
        EXPECT_DOUBLE_EQ(c.expected.seconds, date.seconds) << what;
    }
}

}  // namespace
}  // namespace shadercheck
