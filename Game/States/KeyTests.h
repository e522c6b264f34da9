#pragma once
#include <cstdint>
#include <initializer_list>

namespace Vantor
{
class VInput;
}

// A key test of the menus: a key code pressed once per press, or the
// virtual key bound to an action pressed once per press.
struct KeyTest
{
    enum Kind
    {
        Key,
        Binding
    };
    Kind kind;
    int32_t value;
};

constexpr KeyTest KeyCode(int32_t code) { return {KeyTest::Key, code}; }
constexpr KeyTest BoundAction(int32_t action) { return {KeyTest::Binding, action}; }

// True at the first test of the group that reports a press; a report clears
// the press, so the tests after it are not asked. Without input: false.
bool FirstPressed(Vantor::VInput* input, std::initializer_list<KeyTest> tests);

// The groups the menus share.
namespace MenuKeys
{
inline constexpr std::initializer_list<KeyTest> Down = {KeyCode(208), KeyCode(80), BoundAction(3), KeyCode(222)};
inline constexpr std::initializer_list<KeyTest> Up = {KeyCode(200), KeyCode(72), BoundAction(2), KeyCode(221)};
inline constexpr std::initializer_list<KeyTest> Increase = {KeyCode(205), KeyCode(77), BoundAction(1), KeyCode(220)};
inline constexpr std::initializer_list<KeyTest> Decrease = {KeyCode(203), KeyCode(75), BoundAction(0), KeyCode(219)};
inline constexpr std::initializer_list<KeyTest> Confirm = {KeyCode(57), KeyCode(28), KeyCode(156), BoundAction(4),
                                                    KeyCode(223)};
inline constexpr int32_t Escape = 1;
}
