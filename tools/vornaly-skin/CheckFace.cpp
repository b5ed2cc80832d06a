// The shaped window's face, read as the loader reads it: background, elements, fonts, buttons.
#include "Checker.h"

#include "platform/Convert.h"
#include "skin/SkinButtons.h"
#include "skin/SkinPicture.h"
#include "skin/myCommon.h"

namespace skintool {

namespace {

// Clamps through the loader's own functions, so the checked bounds match the bounds the loader
// uses.
QRect clamped(int left, int top, int width, int height)
{
    return QRect(skin::clampPosition(left), skin::clampPosition(top), skin::clampExtent(width),
                 skin::clampExtent(height));
}

// The first comma-separated item names the picture, relative to the skin folder. On success, the
// converted picture becomes face.background and its shape region becomes face.opaque, which
// checkLayout uses.
void checkBackground(Checker& c, const skin::SkinFile& file)
{
    using skin::key::kBackgroundImage;
    const QByteArray value = file.backgroundImage();
    const auto items = myCommon::splitText(value, ",");
    // An empty value gives no items.
    if (items.empty()) {
        c.error(kBackgroundImage, "1", value, "names no picture: the load stops with an error");
        return;
    }
    const QByteArray path = c.skinDir + items[0];
    if (!skin::isSkinPictureExtension(path)) {
        c.error(kBackgroundImage, "1", value,
                "a skin picture is .jpg, .jpeg, .bmp or .gif: \"Bad Background Image !!!\"");
        return;
    }
    // A null image ends the check, and nothing is stored in the face.
    QImage image = c.checkPicture(kBackgroundImage, "1", value, path);
    if (image.isNull())
        return;
    // The region is taken from the converted picture, and that converted picture is the one
    // stored.
    skin::toShapeFormat(image);
    c.result().face.opaque = skin::shapeRegion(image);
    // Moved only after the region is taken, because the move leaves image empty.
    c.result().face.background = std::move(image);
}

// The optional looks of one hot-spot: each picture must load, and is stretched to the button as
// its own picture is.
void checkLooks(Checker& c, const skin::SkinFile& file, const char* section, const QByteArray& key, const QImage& own)
{
    // Each look is read from the hot-spot's section name plus that look's suffix, under the same
    // key as the button.
    for (const skin::Look look : {skin::Look::Hover, skin::Look::Down, skin::Look::Focus}) {
        const QByteArray name = QByteArray(section) + ' ' + skin::lookSuffix(look);
        const QByteArray value = file.text(name.constData(), key.constData());
        if (value.isEmpty())
            continue;
        // The button itself is not on the face, so its looks are warned about and not loaded.
        if (own.isNull()) {
            c.warning(name, key, value, "no button with this key is shown: not read");
            continue;
        }
        const QImage picture = c.checkPicture(name, key, value, c.skinDir + value);
        if (!picture.isNull() && picture.size() != own.size())
            c.warning(name, key, value,
                      "its size differs from the button's own picture; it is stretched to the button the same way");
    }
}

// The section an element is read from, and the label used in findings and on the face.
struct Element {
    const char* section;
    const char* label;
};

void checkElements(Checker& c, const skin::SkinFile& file)
{
    using namespace skin::key;
    // Of these elements, only the Exit button gets a picture and can be clicked.
    const Element elements[] = {
        {kBrowser, "HTML"}, {kStatusLabel, "status"}, {kAddressBox, "address"}, {kExitButton, "Exit"}};
    for (const Element& el : elements) {
        const QByteArray value = file.element(el.section);
        std::optional<skin::ElementValue> e;
        try {
            // When parsing throws, an error is recorded and this element is skipped. The elements
            // after it are still checked.
            e = skin::parseElement(value, c.skinDir, c.baseTop);
        } catch (const std::exception& ex) {
            c.error(el.section, "1", value, clause(ex) + ": \"Bad file !!!\"");
            continue;
        }
        // An empty result means the element is not written, so it is skipped without a finding.
        if (!e)
            continue;
        // The non-Exit elements are added with no picture, not clickable, and visible as their
        // value says.
        FaceControl control{el.label, el.section, "1",       value, clamped(e->left, e->top, e->width, e->height),
                            {},       false,      e->visible};
        // The Exit button must have a picture. If its picture fails, the button is left off the
        // face.
        if (QByteArray(el.section) == kExitButton) {
            control.picture = c.checkPicture(el.section, "1", value, e->file);
            checkLooks(c, file, el.section, "1", control.picture);
            if (control.picture.isNull())
                continue;
            control.clickable = true;
        }
        c.result().face.controls.push_back(std::move(control));
    }
    // Font sizes and the address box colour must be integers; anything else stops the load.
    const std::pair<const char*, const char*> numbers[] = {{kFontSize, "1"}, {kFontSize, "2"}, {kColor, "2"}};
    // integer is called only to see whether it throws. The value it returns is discarded.
    for (const auto& [section, key] : numbers) {
        try {
            (void)file.integer(section, key, "");
        } catch (const std::exception& ex) {
            c.error(section, key, file.text(section, key), clause(ex) + ": the load stops with an error");
        }
    }
}

// Returns true only when the button joins the face. The looks are checked on every path, with an
// empty own picture when the button fails, so checkLooks warns that they are not read.
bool addButton(Checker& c, const char* section, const QByteArray& key, const QByteArray& value, const QByteArray& label,
               bool jump, const skin::SkinFile& file)
{
    std::optional<skin::ButtonValue> b;
    try {
        b = skin::parseButton(value, c.skinDir, c.baseTop, jump);
    } catch (const std::exception& ex) {
        c.error(section, key, value, clause(ex) + ": the button is skipped");
        checkLooks(c, file, section, key, QImage());
        return false;
    }
    if (!b) {
        checkLooks(c, file, section, key, QImage());
        return false;
    }
    QImage picture = c.checkPicture(section, key, value, b->imageFile);
    checkLooks(c, file, section, key, picture);
    if (picture.isNull())
        return false;
    c.result().face.controls.push_back(
        {label, section, key, value, clamped(b->left, b->top, b->width, b->height), std::move(picture), true, true});
    return true;
}

// "4 to 6, 9": the numbers from 1 to count that keys does not hold (ascending), a few runs at most.
QByteArray missingKeys(int count, const std::vector<int>& keys, int* missing)
{
    // Example: count 10 and keys {1, 2, 3, 7, 8} give the runs 4 to 6 and 9 to 10. The text is "4
    // to 6, 9 to 10" and *missing is 5.
    constexpr int kRunsShown = 5;
    QByteArray text;
    int runs = 0;
    *missing = 0;
    int next = 1; // the first number not yet accounted for
    const auto run = [&](int from, int to) {
        *missing += to - from + 1;
        // The sixth run appends ", ..." once. Every run, shown or not, still adds to *missing.
        if (++runs <= kRunsShown)
            text += (text.isEmpty() ? "" : ", ") + QByteArray::number(from) +
                (to > from ? " to " + QByteArray::number(to) : QByteArray());
        else if (runs == kRunsShown + 1)
            text += ", ...";
    };
    for (const int key : keys) {
        // Since keys are ascending, the first key above count ends the scan.
        if (key > count)
            break;
        if (key > next)
            run(next, key - 1);
        next = key + 1;
    }
    if (next <= count)
        run(next, count);
    return text;
}

// Count above the keys written: the loader goes through 1 ... Count, and a key not written makes
// no button.
void checkCount(Checker& c, const QByteArray& countText, int count, const std::vector<int>& keys)
{
    int missing = 0;
    const QByteArray gaps = missingKeys(count, keys, &missing);
    // No warning when every key from 1 to count is written.
    if (missing == 0)
        return;
    // Example: Count=10 with keys 1 to 8 gives "keys 9 to 10 are not written, so 8 jump buttons
    // are read, not 10".
    c.warning(skin::key::kJump, "Count", countText,
              "more than the buttons given: " + QByteArray(missing == 1 ? "key " : "keys ") + gaps +
                  (missing == 1 ? " is" : " are") + " not written, so " + QByteArray::number(count - missing) +
                  " jump buttons are read, not " + QByteArray::number(count));
}

void checkButtons(Checker& c, const skin::SkinFile& file)
{
    using namespace skin::key;
    // Each browser hot-spot kind is read from key "1" of its own section, without the jump
    // parsing.
    for (const hotspot::Kind& kind : hotspot::kKinds)
        if (kind.browserButton)
            addButton(c, kind.section, "1", file.button(kind.section), kind.label, false, file);

    // The raw text tells an absent Count apart from one that is not an integer. jumpCount gives
    // the value the loader uses.
    const QByteArray countText = file.text(kJump, "Count");
    const int count = file.jumpCount();
    // Without a Count line, checkCount is skipped.
    if (!countText.isEmpty() && !platform::tryStrToInt(countText))
        c.warning(kJump, "Count", countText, "not an integer: counts as 1");
    else if (!countText.isEmpty())
        checkCount(c, countText, count, file.jumpKeys());
    int made = 0;
    // A key beyond Count is warned about and skipped, and it does not use up the jump limit.
    for (const int i : file.jumpKeys()) {
        const QByteArray key = QByteArray::number(i);
        const QByteArray value = file.jumpButton(i);
        if (i > count) {
            c.warning(kJump, key, value, "beyond Count=" + QByteArray::number(count) + ": not read");
            continue;
        }
        // made counts only the buttons actually added, so failed buttons leave room for later
        // keys.
        if (made >= myPlayControl::kJumpLimit) {
            c.error(kJump, key, value,
                    "more than " + QByteArray::number(myPlayControl::kJumpLimit) + " jump buttons: not shown");
            continue;
        }
        if (addButton(c, kJump, key, value, "Jump " + key, true, file))
            ++made;
    }
}

} // namespace

// checkJumps reads the controls that checkElements and checkButtons add, so it must run last.
void checkFace(Checker& c, const skin::SkinFile& file)
{
    checkBackground(c, file);
    checkElements(c, file);
    checkButtons(c, file);
    checkJumps(c, file);
}

} // namespace skintool
