// What an effect reads of its user beside the time, in the site's conventions: the mouse (iMouse), the
// keyboard (a 256 x 3 texture) and the date (iDate). Plain data: the window hands its events over, the
// preview asks for each frame's values.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "settings.h"

namespace shadercheck {

// One thing the window's user did.
struct InputEvent {
    enum class Kind { ButtonDown, Move, ButtonUp, KeyDown, KeyUp };
    Kind kind = Kind::ButtonDown;
    int key = 0;          // a key's code: the system's virtual-key code, as the site's keyboard texture counts keys
    double x = 0, y = 0;  // where the cursor is, in pixels from the bottom left
};

// The keyboard texture's size: a column for each key code; rows: held, pressed this frame, toggled.
constexpr int kKeyboardWidth = 256;
constexpr int kKeyboardHeight = 3;

class EffectInputs {
public:
    EffectInputs() : keyboard_(kKeyboardWidth * kKeyboardHeight, 0) {}

    void take(const InputEvent& event);

    // The frame's iMouse, in mouseX to mouseW: xy where the button is held (or was last), following the cursor;
    // zw where it went down, z negative once it is up again, w negative after the frame it went down in. All
    // zero until the first click.
    void mouse(FrameInputs& frame) const;

    // The keyboard texture, row 0 first: 255 in row 0 for a key held, in row 1 for one that went down since the
    // last frame, in row 2 for one pressed an odd number of times.
    const std::vector<uint8_t>& keyboard() const { return keyboard_; }

    // The frame is drawn: what went down before it is no longer new.
    void endFrame();

private:
    uint8_t& at(int key, int row) { return keyboard_[static_cast<size_t>(row * kKeyboardWidth + key)]; }

    bool buttonDown_ = false;
    bool clicked_ = false;  // the button went down since the last frame
    double x_ = 0, y_ = 0, clickX_ = 0, clickY_ = 0;
    std::vector<uint8_t> keyboard_;
};

// The date and time of day `seconds` after `start`, on the same calendar.
CivilTime civilTimeAfter(const CivilTime& start, double seconds);

// The local clock's date and time of day now.
CivilTime clockDate();

}  // namespace shadercheck
