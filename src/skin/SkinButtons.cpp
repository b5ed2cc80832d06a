/*
 * Builds and drives the skin's clickable hot-spots. TSkinButton is a picture box holding one
 * pixmap per Look, and a ButtonLook picks which one to show from pointer, key and focus events. A
 * completed click runs the action set on the button. myPlayControl records the created controls by
 * section kind, deletes them on clear, and caps both the number of kinds and the controls per
 * kind. addSkinButton parses a section value, loads its picture, places and registers a new button
 * and gives it an action. loadButtonLooks then adds the optional look pictures, and chainTabOrder
 * links the registered controls into Tab order.
 */
#include "skin/SkinButtons.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <algorithm>

#include "platform/Charset.h"
#include "platform/Logging.h"
#include "skin/SkinFile.h"
#include "skin/SkinPicture.h"

namespace skin {

// Returns empty text rather than null when the section names no known hot-spot kind, so the result
// can be passed on directly.
const char* tooltipOf(const QByteArray& section)
{
    const hotspot::Kind* kind = hotspot::kindOfSection(std::string_view(section.constData(), section.size()));
    return kind ? kind->tooltip : "";
}

QString hotSpotName(const QString& tooltip, const QByteArray& kind, const QByteArray& target, const QByteArray& index)
{
    // A non-empty tooltip wins. Otherwise the name is the kind followed by the target, or by the
    // index when there is no target: kind "K", no target, index "2" gives "K 2". With neither a
    // tooltip nor a kind the name is empty.
    const QString tip = tooltip.trimmed();
    if (!tip.isEmpty() || kind.isEmpty())
        return tip;
    const QByteArray rest = target.isEmpty() ? index : target;
    return rest.isEmpty() ? platform::fromAnsi(kind) : platform::fromAnsi(kind + ' ' + rest);
}

namespace {

// Qt's accessibility sees a QLabel as static text; a hot-spot is a button that can be pressed.
class HotSpotAccessible : public QAccessibleWidget {
public:
    explicit HotSpotAccessible(TSkinButton* button) : QAccessibleWidget(button, QAccessible::Button) { }
    // Press is listed before the widget's own actions. It runs click(), the same path the mouse
    // and key handlers take.
    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }
    void doAction(const QString& name) override
    {
        if (name == pressAction())
            static_cast<TSkinButton*>(widget())->click();
        else
            QAccessibleWidget::doAction(name);
    }
};

QAccessibleInterface* hotSpotAccessible(const QString& key, QObject* object)
{
    // Qt passes the class name to each installed factory. Answering only for TSkinButton's exact
    // class name leaves every other object to the other factories.
    if (key == QLatin1String(TSkinButton::staticMetaObject.className()))
        if (auto* button = qobject_cast<TSkinButton*>(object))
            return new HotSpotAccessible(button);
    return nullptr;
}

} // namespace
} // namespace skin

TSkinButton::TSkinButton(QWidget* parent) : TPictureBox(parent)
{
    // The static is initialised once, so the factory is installed once per process, on the first
    // button created.
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(skin::hotSpotAccessible);
        return true;
    }();
    (void)accessibleInstalled;
    // Scaled contents stretch each look's pixmap to the button's geometry. That is why
    // loadButtonLooks only logs a look picture of a different size.
    setScaledContents(true);
    setCursor(Qt::PointingHandCursor);
    // Reached with Tab; a click leaves the focus where it was (the address box keeps its text).
    setFocusPolicy(Qt::TabFocus);
}

TSkinButton::~TSkinButton() = default;

void TSkinButton::setInfo(std::unique_ptr<myControlInfo> info)
{
    info_ = std::move(info);
    updateAccessibleName();
}

void TSkinButton::click()
{
    // Without an action a click does nothing. The mouse, Return, Space and accessibility paths all
    // end here.
    if (action_)
        action_(this);
}

void TSkinButton::setPicture(skin::Picture picture)
{
    // A new picture for the button itself clears every look picture, so loadButtonLooks must run
    // after setPicture.
    for (auto& p : pictures_)
        p = QPixmap();
    pictures_[static_cast<size_t>(skin::Look::Normal)] = QPixmap::fromImage(picture.still);
    // shown_ matches the pixmap that TPictureBox::setPicture sets, so showLook swaps the pixmap
    // only when another look wins.
    shown_ = skin::Look::Normal;
    TPictureBox::setPicture(std::move(picture));
    setAnimationShown(true);
    showLook();
}

void TSkinButton::setLookPicture(skin::Look look, const QImage& picture)
{
    pictures_[static_cast<size_t>(look)] = picture.isNull() ? QPixmap() : QPixmap::fromImage(picture);
    showLook();
}

skin::LookSet TSkinButton::looks() const
{
    // Normal always counts as present; the other three count only when their pixmap is not null.
    auto has = [this](skin::Look look) { return !pictures_[static_cast<size_t>(look)].isNull(); };
    return {has(skin::Look::Hover), has(skin::Look::Down), has(skin::Look::Focus)};
}

bool TSkinButton::showsFocusOutline() const
{
    return look_.drawsFocusOutline(looks());
}

void TSkinButton::showLook()
{
    const skin::Look next = look_.shown(looks());
    if (next != shown_) {
        shown_ = next;
        // Only the picture changes hands; the label repaints its own rectangle and nothing else.
        // An animated picture plays only in the button's own look.
        setPixmap(pictures_[static_cast<size_t>(next)]);
        // Hover, Down and Focus show the label's pixmap in place of the animation, while its
        // painter keeps running.
        setAnimationShown(next == skin::Look::Normal);
    }
    // A button whose look does not change is not repainted at all.
    const bool outline = showsFocusOutline();
    // Only a change in the outline forces a repaint; a look change alone is handled by setPixmap
    // above.
    if (outline != outlined_) {
        outlined_ = outline;
        update();
    }
}

void TSkinButton::updateAccessibleName()
{
    // Without info the name is just the trimmed tooltip, because an empty kind returns the tooltip
    // as it is.
    const QString name = info_ ? skin::hotSpotName(toolTip(), info_->kind, info_->target, info_->index)
                               : skin::hotSpotName(toolTip(), {}, {}, {});
    if (name != accessibleName())
        setAccessibleName(name);
}

bool TSkinButton::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Enter:
        look_.pointerInside(true);
        showLook();
        break;
    case QEvent::Leave:
        look_.pointerInside(false);
        showLook();
        break;
    case QEvent::Hide:
    case QEvent::EnabledChange: {
        // Hiding or enabling clears the held and hovered state. Focus is kept only if the widget
        // really still has it, so the focus mark stays correct.
        const bool focused = look_.focused() && hasFocus();
        look_.reset();
        if (focused)
            look_.focusIn();
        showLook();
        break;
    }
    case QEvent::ToolTipChange: updateAccessibleName(); break;
    default: break;
    }
    return QLabel::event(event);
}

void TSkinButton::mousePressEvent(QMouseEvent* event)
{
    // Every mouse press is accepted, whichever button it is, so none reaches the parent.
    event->accept();
    if (event->button() == Qt::LeftButton)
        look_.press();
    else
        look_.release(look_.hovered()); // another button pressed meanwhile cancels the click
    showLook();
}

void TSkinButton::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    // The pointer is tested against rect(), so a held press follows the pointer off the button and
    // back. The state changes only when the answer differs.
    const bool inside = rect().contains(event->position().toPoint());
    if (inside != look_.hovered()) {
        look_.pointerInside(inside);
        showLook();
    }
}

void TSkinButton::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    const bool inside = rect().contains(event->position().toPoint());
    // A click is a press and a release of the left button over the button.
    const bool completes = look_.release(inside);
    showLook();
    // clickOnRelease_ lets a left release over the button click even without a completed press.
    // Releasing any other mouse button never clicks.
    if (event->button() == Qt::LeftButton && inside && (completes || clickOnRelease_))
        click();
}

void TSkinButton::keyPressEvent(QKeyEvent* event)
{
    // The keypad modifier alone still counts as plain, so the keypad's Enter key also activates.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        // Return and Enter click on the press, once per real key press. Space waits for its
        // release, and the button shows Down while Space is held.
        if (!event->isAutoRepeat())
            click();
        return;
    }
    if (plain && event->key() == Qt::Key_Space) {
        event->accept();
        if (!event->isAutoRepeat()) {
            look_.keyPress();
            showLook();
        }
        return;
    }
    QLabel::keyPressEvent(event);
}

void TSkinButton::keyReleaseEvent(QKeyEvent* event)
{
    // Auto-repeat releases of Space go to QLabel; only the real release ends the hold and can
    // click.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        event->accept();
        const bool activate = look_.keyRelease();
        showLook();
        if (activate)
            click();
        return;
    }
    QLabel::keyReleaseEvent(event);
}

void TSkinButton::focusInEvent(QFocusEvent* event)
{
    look_.focusIn();
    showLook();
    QLabel::focusInEvent(event);
}

void TSkinButton::focusOutEvent(QFocusEvent* event)
{
    look_.focusOut();
    showLook();
    QLabel::focusOutEvent(event);
}

void TSkinButton::paintEvent(QPaintEvent* event)
{
    TPictureBox::paintEvent(event);
    if (!showsFocusOutline())
        return;
    // Dark dashes over a light line, so the mark shows on any picture.
    QPainter painter(this);
    // Shrunk by one pixel so the right and bottom edges fall inside the widget. The result is a
    // white line, black dashes over that same line, then a white line one pixel further in.
    const QRect r = rect().adjusted(0, 0, -1, -1);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(r);
    painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
    painter.drawRect(r);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(r.adjusted(1, 1, -1, -1));
}

myPlayControl::~myPlayControl() = default;

int myPlayControl::find(const QByteArray& kind) const
{
    // Linear search over at most kMaxKinds entries; -1 means the kind has no entry yet.
    for (size_t i = 0; i < kinds_.size(); ++i)
        if (kinds_[i].name == kind)
            return static_cast<int>(i);
    return -1;
}

int myPlayControl::count(const QByteArray& kind) const
{
    const int i = find(kind);
    // counters_ goes up on each add and is reset only by clear. It counts registrations, not live
    // controls, so indices are not reused after a control is deleted.
    return i < 0 ? 0 : counters_[static_cast<size_t>(i)];
}

bool myPlayControl::canAdd(const QByteArray& kind) const
{
    const int i = find(kind);
    if (i < 0)
        return kinds_.size() < kMaxKinds;
    // A Jump section may hold up to kJumpLimit controls and every other kind one. A new kind is
    // allowed while fewer than kMaxKinds kinds exist.
    const size_t limit = kind == skin::key::kJump ? kJumpLimit : 1;
    return kinds_[static_cast<size_t>(i)].controls.size() < limit;
}

void myPlayControl::add(const QByteArray& kind, const QByteArray& index, QWidget* control)
{
    int i = find(kind);
    if (i < 0) {
        // Past kMaxKinds the control is not registered at all. addSkinButton checks canAdd first.
        if (kinds_.size() >= kMaxKinds)
            return;
        kinds_.push_back({kind, {}});
        i = static_cast<int>(kinds_.size()) - 1;
    }
    kinds_[static_cast<size_t>(i)].controls.emplace_back(index, control);
    ++counters_[static_cast<size_t>(i)];
}

void myPlayControl::clear()
{
    for (auto& kind : kinds_)
        for (auto& [index, control] : kind.controls)
            delete control.data();
    kinds_.clear();
    counters_.fill(0);
}

std::vector<QWidget*> myPlayControl::controls(const QByteArray& kind) const
{
    std::vector<QWidget*> out;
    const int i = find(kind);
    if (i >= 0)
        for (const auto& [index, control] : kinds_[static_cast<size_t>(i)].controls)
            if (control)
                out.push_back(control.data());
    return out;
}

std::vector<QByteArray> myPlayControl::kinds() const
{
    std::vector<QByteArray> out;
    for (const auto& k : kinds_)
        out.push_back(k.name);
    return out;
}

bool addSkinButton(myPlayControl& registry, const skin::ButtonContext& context, const QByteArray& section,
                   const QByteArray& value, const QByteArray& tooltip)
{
    const bool jump = section == skin::key::kJump;
    std::optional<skin::ButtonValue> button;
    try {
        // A thrown error skips the button and returns false. An empty optional means there is
        // nothing to build and returns true.
        button = skin::parseButton(value, context.skinDir, context.baseTop, jump);
    } catch (const std::exception& e) {
        qCInfo(lcSkin) << "button" << section.constData() << "skipped:" << e.what();
        return false;
    }
    if (!button)
        return true;
    auto info = std::make_unique<myControlInfo>();
    info->kind = section;
    // The index is one more than the registrations of this section so far: a third Jump button
    // gets "3". It is worked out before the capacity check, which stops a full kind before any
    // picture is loaded.
    info->index = QByteArray::number(registry.count(section) + 1);
    if (!registry.canAdd(section)) {
        qCInfo(lcSkin) << "button" << section.constData() << "skipped: the kind is full";
        return true;
    }
    // The picture is loaded before any widget exists, so a picture that fails costs no control.
    skin::LoadedPicture loaded = skin::loadPictureFileAnimated(button->imageFile);
    if (loaded.picture.isNull()) {
        qCInfo(lcSkin) << "button" << section.constData() << "skipped:" << loaded.error.c_str();
        return false;
    }
    skin::Picture picture = std::move(loaded.picture);
    auto control = std::make_unique<TSkinButton>();
    control->setGeometry(skin::clampPosition(button->left), skin::clampPosition(button->top),
                         skin::clampExtent(button->width), skin::clampExtent(button->height));
    control->setPicture(std::move(picture));
    QString tip = platform::fromAnsi(tooltip);
    info->imageFile = button->imageFile;
    // Jump buttons take their tooltip from the value's text5, in place of the tooltip argument.
    if (jump) {
        info->target = button->text5;
        info->parameters = button->parameters;
        info->autoSearch = button->autoSearch;
        tip = platform::fromAnsi(button->text5);
    }
    control->setToolTip(tip);
    // setToolTip has already set the accessible name from the tooltip alone; setInfo now sets it
    // again with the kind, target and index.
    control->setInfo(std::move(info));
    // The button is parented and shown only once it is fully set up. The parent then owns it as
    // well, and the registry keeps the raw pointer.
    control->setParent(context.parent);
    control->show();
    TSkinButton* raw = control.release();
    registry.add(section, raw->info()->index, raw);
    // Jump buttons get context.jump. Other buttons get their kind's command, captured by value so
    // the action does not depend on context. A button with neither has no action, and clicking it
    // does nothing.
    if (jump) {
        if (context.jump)
            raw->setAction(context.jump);
    } else if (const hotspot::Kind* kind =
                   hotspot::kindOfSection(std::string_view(section.constData(), section.size()));
               kind && context.browserCommand) {
        raw->setAction([run = context.browserCommand, command = kind->command](TSkinButton*) { run(command); });
    }
    qCInfo(lcSkin) << "button" << section.constData() << raw->info()->index.constData() << "at" << raw->geometry()
                   << "tip" << raw->toolTip();
    return true;
}

namespace skin {

void loadButtonLooks(TSkinButton& button, const SkinFile& file, const QByteArray& section, const QByteArray& key,
                     const QByteArray& skinDir)
{
    // Read once for the size message. Call this after setPicture, which sets the pixmap and clears
    // any earlier looks.
    const QSize size = button.pixmap().size();
    for (const Look look : {Look::Hover, Look::Down, Look::Focus}) {
        // A look section is the button's section, a space and the suffix: section "S" gives "S
        // Hover".
        const QByteArray name = section + ' ' + lookSuffix(look);
        const QByteArray value = file.text(name.constData(), key.constData());
        if (value.isEmpty()) {
            // A missing key clears that look, so a reload drops looks the file no longer names.
            button.setLookPicture(look, QImage());
            continue;
        }
        // The value is joined directly onto skinDir, with nothing put between them.
        const DecodedImage read = loadPictureFile(skinDir + value);
        const QImage& picture = read.image;
        if (picture.isNull()) {
            qCInfo(lcSkin) << "look" << name.constData() << key.constData() << "skipped:" << read.error.c_str();
            button.setLookPicture(look, QImage());
            continue;
        }
        if (picture.size() != size)
            qCInfo(lcSkin) << "look" << name.constData() << key.constData() << "is" << picture.size()
                           << "and the button's own picture" << size << "; both are stretched to the button";
        button.setLookPicture(look, picture);
        qCInfo(lcSkin) << "look" << name.constData() << key.constData() << "from" << value.constData();
    }
}

void chainTabOrder(const myPlayControl& registry, const std::vector<QWidget*>& after)
{
    std::vector<QWidget*> chain;
    // Kinds come in the order they were first registered, and controls within a kind in the order
    // added. The extra widgets follow, with null ones skipped.
    for (const QByteArray& kind : registry.kinds())
        for (QWidget* control : registry.controls(kind))
            chain.push_back(control);
    for (QWidget* w : after)
        if (w)
            chain.push_back(w);
    // Each widget is linked to the next one; with fewer than two widgets nothing changes.
    for (size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

} // namespace skin
