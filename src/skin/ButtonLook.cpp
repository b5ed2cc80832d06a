/*
 * Keeps four flags for a button: pointer inside, left button held, Space held, and focus. From
 * these it derives the look to show. The event calls only set or clear flags, and release and
 * keyRelease also report whether they complete a click. wanted ranks Down over Hover over Focus
 * over Normal; shown then falls back to the pictures the skin gives.
 */
#include "skin/ButtonLook.h"

namespace skin {

const char* lookSuffix(Look look)
{
    switch (look) {
    case Look::Normal: return "";
    case Look::Hover: return "Hover";
    case Look::Down: return "Down";
    case Look::Focus: return "Focus";
    }
    return "";
}

bool LookSet::has(Look look) const
{
    switch (look) {
    case Look::Normal: return true;
    case Look::Hover: return hover;
    case Look::Down: return down;
    case Look::Focus: return focus;
    }
    return false;
}

void ButtonLook::pointerInside(bool inside)
{
    inside_ = inside;
}

void ButtonLook::press()
{
    mouseHeld_ = true;
    inside_ = true;
}

bool ButtonLook::release(bool inside)
{
    // A release counts as a click only after a press here: without one it returns false.
    // mouseHeld_ is cleared either way.
    const bool click = mouseHeld_ && inside;
    mouseHeld_ = false;
    inside_ = inside;
    return click;
}

void ButtonLook::keyPress()
{
    keyHeld_ = true;
}

bool ButtonLook::keyRelease()
{
    const bool click = keyHeld_;
    keyHeld_ = false;
    return click;
}

void ButtonLook::focusIn()
{
    focused_ = true;
}

void ButtonLook::focusOut()
{
    focused_ = false;
    keyHeld_ = false;
}

void ButtonLook::reset()
{
    *this = ButtonLook{};
}

Look ButtonLook::wanted() const
{
    // Held but dragged off the button: it no longer looks pressed, as a release there does nothing.
    if (keyHeld_ || (mouseHeld_ && inside_))
        return Look::Down;
    if (inside_ && !mouseHeld_)
        return Look::Hover;
    if (focused_)
        return Look::Focus;
    return Look::Normal;
}

Look ButtonLook::shown(const LookSet& pictures) const
{
    Look look = wanted();
    // Down without its own picture tries Hover. If Hover is missing too, has() sends it to Normal.
    // So a button with only a hover picture shows that picture while pressed.
    if (look == Look::Down && !pictures.down)
        look = Look::Hover;
    return pictures.has(look) ? look : Look::Normal;
}

bool ButtonLook::drawsFocusOutline(const LookSet& pictures) const
{
    // The outline is drawn whenever the button is focused but another look wins. That includes a
    // Focus picture that exists but is outranked by Hover or Down.
    return focused_ && shown(pictures) != Look::Focus;
}

} // namespace skin
