/*
 * Turns the window's mouse and key events into each frame's iMouse values and keyboard texture,
 * and works out iDate. take is fed events as they come, mouse and keyboard are read while a frame
 * is drawn, and endFrame must follow every drawn frame so the click flag and the pressed row last
 * one frame. The date helpers convert dates to day counts and back, so a start date can be
 * advanced by elapsed seconds.
 */
#include "effect_inputs.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace shadercheck {
namespace {

constexpr double kSecondsADay = 86400;

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar, and back (Howard Hinnant's algorithms).
long long daysFromCivil(long long year, int month, int day) {
    // January and February count as the end of the previous year, so the leap day falls last and
    // needs no test; for month 1, (153 * 10 + 2) / 5 gives 306 days into that year.
    year -= month <= 2;
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const long long yearOfEra = year - era * 400;
    const long long dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

CivilTime civilFromDays(long long days) {
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long shifted = (5 * dayOfYear + 2) / 153;
    CivilTime date;
    date.day = static_cast<int>(dayOfYear - (153 * shifted + 2) / 5 + 1);
    date.month = static_cast<int>(shifted < 10 ? shifted + 3 : shifted - 9);
    date.year = static_cast<int>(yearOfEra + era * 400 + (date.month <= 2));
    return date;
}

}  // namespace

void EffectInputs::take(const InputEvent& event) {
    switch (event.kind) {
    case InputEvent::Kind::ButtonDown:
        // A press sets both the current and the click position, and marks the click new for this
        // frame.
        buttonDown_ = clicked_ = true;
        x_ = clickX_ = event.x;
        y_ = clickY_ = event.y;
        break;
    case InputEvent::Kind::Move:
    case InputEvent::Kind::ButtonUp:
        if (buttonDown_) {
            x_ = event.x;
            y_ = event.y;
        }
        // ButtonUp still moves xy to where the button was released, then ends the hold.
        buttonDown_ = buttonDown_ && event.kind == InputEvent::Kind::Move;
        break;
    case InputEvent::Kind::KeyDown:
        // A KeyDown for a key already held is auto-repeat, so it neither marks the key pressed
        // again nor flips the toggle.
        if (event.key < 0 || event.key >= kKeyboardWidth || at(event.key, 0) != 0) break;  // a key held repeats
        at(event.key, 0) = 255;
        at(event.key, 1) = 255;
        at(event.key, 2) ^= 255;
        break;
    case InputEvent::Kind::KeyUp:
        // Only the held row clears; endFrame clears the pressed row, and the toggle row keeps its
        // value.
        if (event.key >= 0 && event.key < kKeyboardWidth) at(event.key, 0) = 0;
        break;
    }
}

void EffectInputs::mouse(FrameInputs& frame) const {
    frame.mouseX = x_;
    frame.mouseY = y_;
    frame.mouseZ = buttonDown_ ? clickX_ : -clickX_;
    frame.mouseW = clicked_ ? clickY_ : -clickY_;
}

void EffectInputs::endFrame() {
    clicked_ = false;
    for (int key = 0; key < kKeyboardWidth; ++key) at(key, 1) = 0;
}

CivilTime civilTimeAfter(const CivilTime& start, double seconds) {
    const double total = start.seconds + seconds;
    // floor lets negative totals borrow days: 86000 plus 1000 seconds gives the next day at 600, a
    // total of -100 the previous day at 86300.
    const double days = std::floor(total / kSecondsADay);
    CivilTime date = civilFromDays(daysFromCivil(start.year, start.month, start.day) + static_cast<long long>(days));
    date.seconds = total - days * kSecondsADay;
    return date;
}

CivilTime clockDate() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const double fraction =
        std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(seconds)).count();
    // Copied at once, since localtime returns a buffer that later calls overwrite.
    const std::tm local = *std::localtime(&seconds);
    CivilTime date;
    date.year = local.tm_year + 1900;
    date.month = local.tm_mon + 1;
    date.day = local.tm_mday;
    date.seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
    return date;
}

}  // namespace shadercheck
