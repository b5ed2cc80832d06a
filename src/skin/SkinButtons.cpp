#include "skin/SkinButtons.h"

#include <QMouseEvent>
#include <algorithm>

#include "platform/Charset.h"
#include "platform/Logging.h"
#include "skin/SkinFile.h"
#include "skin/SkinPicture.h"

namespace skin {

const char* commandName(BrowserCommand command)
{
    switch (command) {
    case BrowserCommand::GoBack: return "GoBack";
    case BrowserCommand::GoForward: return "GoForward";
    case BrowserCommand::Refresh: return "Refresh";
    case BrowserCommand::Stop: return "Stop";
    case BrowserCommand::GoHome: return "GoHome";
    }
    return "";
}

const char* tooltipOf(const QByteArray& section)
{
    if (section == key::kBack)
        return "Go back ";
    if (section == key::kForward)
        return "Go forward";
    if (section == key::kReload)
        return "Reload page";
    if (section == key::kStop)
        return "Stop it";
    if (section == key::kHome)
        return "Home page";
    if (section == key::kJump)
        return "Jump to your URL";
    return "";
}

} // namespace skin

TSkinButton::TSkinButton(QWidget* parent) : TPictureBox(parent)
{
    setScaledContents(true);
    setCursor(Qt::PointingHandCursor);
}

TSkinButton::~TSkinButton() = default;

void TSkinButton::click()
{
    if (action_)
        action_(this);
}

void TSkinButton::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void TSkinButton::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasPressed = pressed_;
    pressed_ = false;
    event->accept();
    // A click is a press and a release of the left button over the button.
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        click();
}

myPlayControl::~myPlayControl() = default;

int myPlayControl::find(const QByteArray& kind) const
{
    for (size_t i = 0; i < kinds_.size(); ++i)
        if (kinds_[i].name == kind)
            return static_cast<int>(i);
    return -1;
}

int myPlayControl::count(const QByteArray& kind) const
{
    const int i = find(kind);
    return i < 0 ? 0 : counters_[static_cast<size_t>(i)];
}

bool myPlayControl::canAdd(const QByteArray& kind) const
{
    const int i = find(kind);
    if (i < 0)
        return kinds_.size() < kMaxKinds;
    const size_t limit = kind == skin::key::kJump ? kJumpLimit : 1;
    return kinds_[static_cast<size_t>(i)].controls.size() < limit;
}

void myPlayControl::add(const QByteArray& kind, const QByteArray& index, QWidget* control)
{
    int i = find(kind);
    if (i < 0) {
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
        button = skin::parseButton(value, context.skinDir, context.baseTop, jump);
    } catch (const std::exception& e) {
        qCInfo(lcSkin) << "button" << section.constData() << "skipped:" << e.what();
        return false;
    }
    if (!button)
        return true;
    auto info = std::make_unique<myControlInfo>();
    info->kind = section;
    info->index = QByteArray::number(registry.count(section) + 1);
    if (!registry.canAdd(section)) {
        qCInfo(lcSkin) << "button" << section.constData() << "skipped: the kind is full";
        return true;
    }
    std::string why;
    skin::Picture picture = skin::loadPictureFileAnimated(button->imageFile, &why);
    if (picture.isNull()) {
        qCInfo(lcSkin) << "button" << section.constData() << "skipped:" << why.c_str();
        return false;
    }
    auto control = std::make_unique<TSkinButton>();
    control->setGeometry(skin::clampPosition(button->left), skin::clampPosition(button->top),
                         skin::clampExtent(button->width), skin::clampExtent(button->height));
    control->setPicture(std::move(picture));
    QString tip = platform::fromAnsi(tooltip);
    info->imageFile = button->imageFile;
    if (jump) {
        info->target = button->text5;
        info->parameters = button->parameters;
        info->autoSearch = button->autoSearch;
        tip = platform::fromAnsi(button->text5);
    }
    control->setToolTip(tip);
    control->setInfo(std::move(info));
    control->setParent(context.parent);
    control->show();
    TSkinButton* raw = control.release();
    registry.add(section, raw->info()->index, raw);
    if (jump) {
        if (context.jump)
            raw->setAction(context.jump);
    } else {
        const std::pair<const char*, skin::BrowserCommand> table[] = {
            {skin::key::kBack, skin::BrowserCommand::GoBack},    {skin::key::kForward, skin::BrowserCommand::GoForward},
            {skin::key::kReload, skin::BrowserCommand::Refresh}, {skin::key::kStop, skin::BrowserCommand::Stop},
            {skin::key::kHome, skin::BrowserCommand::GoHome},
        };
        for (const auto& [name, command] : table)
            if (section == name && context.browserCommand) {
                auto run = context.browserCommand;
                const auto cmd = command;
                raw->setAction([run, cmd](TSkinButton*) { run(cmd); });
            }
    }
    qCInfo(lcSkin) << "button" << section.constData() << raw->info()->index.constData() << "at" << raw->geometry()
                   << "tip" << raw->toolTip();
    return true;
}
