#pragma once
// Which picture a hot-spot shows: its own, or one of the optional hover, pressed and focus
// pictures a skin may name. Plain logic fed by the widget's pointer, key and focus events.
#include <array>
#include <cstddef>

namespace skin {

enum class Look { Normal, Hover, Down, Focus };
inline constexpr std::size_t kLookCount = 4;

// The section suffix a skin writes for a look ("Hover", "Down", "Focus"); empty for Normal.
const char* lookSuffix(Look look);

// Which of the optional pictures a button has; Normal is always there.
struct LookSet {
    bool hover = false;
    bool down = false;
    bool focus = false;
    bool has(Look look) const;
};

class ButtonLook {
public:
    // The pointer is over the button, or has left it (also while the left button is held).
    void pointerInside(bool inside);
    // The left button went down over the button.
    void press();
    // The left button came up; true when that completes a click (pressed here, released here).
    bool release(bool inside);
    // Space held and let go; true on the release that activates.
    void keyPress();
    bool keyRelease();
    void focusIn();
    // Losing focus also drops a held Space, so no click comes from a key let go elsewhere.
    void focusOut();
    // The button was hidden or disabled: nothing is held or hovered any more.
    void reset();

    // The look the state asks for, before falling back to the pictures there are.
    Look wanted() const;
    // The look whose picture is shown: Down falls back to Hover, every look to Normal.
    Look shown(const LookSet& pictures) const;
    // The focused button always carries a mark: its Focus picture, else a drawn outline.
    bool drawsFocusOutline(const LookSet& pictures) const;

    bool hovered() const { return inside_; }
    bool focused() const { return focused_; }

private:
    bool inside_ = false;
    bool mouseHeld_ = false;
    bool keyHeld_ = false;
    bool focused_ = false;
};

} // namespace skin
