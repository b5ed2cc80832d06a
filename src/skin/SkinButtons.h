#pragma once
// The skin's hot-spot buttons: the registry of one load (myPlayControl), the record each button
// carries (myControlInfo) and addSkinButton, which makes one button from one skin value.
#include <QByteArray>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "skin/PictureBox.h"

namespace skin {

enum class BrowserCommand { GoBack, GoForward, Refresh, Stop, GoHome };
const char* commandName(BrowserCommand command);

// The fixed tooltip of a section ("Go back " keeps its trailing blank); jump buttons show their
// target instead.
const char* tooltipOf(const QByteArray& section);

} // namespace skin

struct myControlInfo {
    QByteArray kind;
    QByteArray imageFile;
    QByteArray index;
    QByteArray target;
    QByteArray parameters;
    bool autoSearch = false;
};

// A picture control that runs its action on a left click; its record lives as long as it does.
class TSkinButton : public TPictureBox {
    Q_OBJECT
public:
    explicit TSkinButton(QWidget* parent = nullptr);
    ~TSkinButton() override;
    myControlInfo* info() const { return info_.get(); }
    void setInfo(std::unique_ptr<myControlInfo> info) { info_ = std::move(info); }
    void setAction(std::function<void(TSkinButton*)> action) { action_ = std::move(action); }
    void click();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::unique_ptr<myControlInfo> info_;
    std::function<void(TSkinButton*)> action_;
    bool pressed_ = false;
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
    std::function<void(BrowserCommand)> browserCommand;
    std::function<void(TSkinButton*)> jump;
};

} // namespace skin

// Makes one button from a skin value and registers it. False for a bad value or picture (the
// loader skips such a button silently); true also when the value is empty or the kind is full.
bool addSkinButton(myPlayControl& registry, const skin::ButtonContext& context, const QByteArray& section,
                   const QByteArray& value, const QByteArray& tooltip);
