#pragma once
// The skin's hot-spot buttons: the registry of one load (myPlayControl), the record each button
// carries (myControlInfo) and addSkinButton, which makes one button from one skin value.
#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "hotspot/HotSpotKinds.h"
#include "skin/ButtonLook.h"
#include "skin/PictureBox.h"

namespace skin {

// The fixed tooltip of a hot-spot section (hotspot::kKinds); jump buttons show their target
// instead. Empty for a section that declares no hot-spot.
const char* tooltipOf(const QByteArray& section);

// What a screen reader announces for a hot-spot: its tooltip, else its kind and target (or its
// number, for a jump button without one).
QString hotSpotName(const QString& tooltip, const QByteArray& kind, const QByteArray& target, const QByteArray& index);

} // namespace skin

struct myControlInfo {
    QByteArray kind;
    QByteArray imageFile;
    QByteArray index;
    QByteArray target;
    QByteArray parameters;
    bool autoSearch = false;
};

// A picture control that runs its action on a left click, or on Enter or Space when it has the
// keyboard focus (reached with Tab); its record lives as long as it does. Screen readers see it
// as a button named by its tooltip.
class TSkinButton : public TPictureBox {
    Q_OBJECT
public:
    explicit TSkinButton(QWidget* parent = nullptr);
    ~TSkinButton() override;
    myControlInfo* info() const { return info_.get(); }
    void setInfo(std::unique_ptr<myControlInfo> info);
    void setAction(std::function<void(TSkinButton*)> action) { action_ = std::move(action); }
    void click();
    // The exit picture acts on any left release over it, pressed there or not.
    void setClickOnRelease(bool on) { clickOnRelease_ = on; }

    // The button's own picture, still or animated; it drops the optional looks of an earlier skin.
    // An animation plays while the button shows its own look.
    void setPicture(skin::Picture picture);
    void setPicture(const QImage& picture) { setPicture(skin::Picture(picture)); }
    // An optional look's picture (a null one removes it).
    void setLookPicture(skin::Look look, const QImage& picture);
    skin::LookSet looks() const;
    skin::Look shownLook() const { return shown_; }
    bool showsFocusOutline() const;

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showLook();
    void updateAccessibleName();

    std::unique_ptr<myControlInfo> info_;
    std::function<void(TSkinButton*)> action_;
    bool clickOnRelease_ = false;
    skin::ButtonLook look_;
    std::array<QPixmap, skin::kLookCount> pictures_;
    skin::Look shown_ = skin::Look::Normal;
    bool outlined_ = false;
};

class myPlayControl {
public:
    static constexpr int kMaxKinds = 10;
    static constexpr int kJumpLimit = 300;

    myPlayControl() = default;
    myPlayControl(const myPlayControl&) = delete;
    myPlayControl& operator=(const myPlayControl&) = delete;
    ~myPlayControl();

    int count(const QByteArray& kind) const;
    bool canAdd(const QByteArray& kind) const;
    void add(const QByteArray& kind, const QByteArray& index, QWidget* control);
    // Destroys every registered control and forgets every kind.
    void clear();

    // The controls of a kind in the order they were added (for the window and for tests).
    std::vector<QWidget*> controls(const QByteArray& kind) const;
    std::vector<QByteArray> kinds() const;

private:
    struct Kind {
        QByteArray name;
        std::vector<std::pair<QByteArray, QPointer<QWidget>>> controls;
    };
    int find(const QByteArray& kind) const;
    std::vector<Kind> kinds_;
    std::array<int, kMaxKinds> counters_{};
};

namespace skin {

// What a button needs from the main window: where it goes and what a click does.
struct ButtonContext {
    QWidget* parent = nullptr;
    QByteArray skinDir;
    int baseTop = 0;
    // What a click on a hot-spot asks for, jumps excepted.
    std::function<void(hotspot::Command)> browserCommand;
    std::function<void(TSkinButton*)> jump;
};

} // namespace skin

// Makes one button from a skin value and registers it. False for a bad value or picture (the
// loader skips such a button silently); true also when the value is empty or the kind is full.
bool addSkinButton(myPlayControl& registry, const skin::ButtonContext& context, const QByteArray& section,
                   const QByteArray& value, const QByteArray& tooltip);

namespace skin {

class SkinFile;

// Gives a button the optional looks the package names for it: "<section> Hover", "<section> Down"
// and "<section> Focus", key as in the button's own section, value a picture path relative to the
// skin folder. A picture that cannot be loaded is skipped with a log line.
void loadButtonLooks(TSkinButton& button, const SkinFile& file, const QByteArray& section, const QByteArray& key,
                     const QByteArray& skinDir);

// The hot-spots of a shaped skin in the order the loader made them, followed by the exit picture,
// the address box and the page: the order Tab walks.
void chainTabOrder(const myPlayControl& registry, const std::vector<QWidget*>& after);

} // namespace skin
