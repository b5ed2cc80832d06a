/*
 * Builds the modal information dialog: a panel with the fixed program name and build version, a
 * Skin group of six selectable labels, and an OK button that accepts. FormCreate fills the group
 * from skinPackage and configFile. It runs once in the constructor, while both paths are still
 * empty, and again before every non-spontaneous show, so paths the main window sets between
 * showings appear the next time the dialog opens.
 */
#include "windows/Unitinfo.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/Charset.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/Ini.h"
#include "skin/SkinFile.h"

#ifndef VORNALY_VERSION
// Builds that define no version show "unknown" in Label2.
#define VORNALY_VERSION "unknown"
#endif

namespace {

// An empty value reads "(none)"; anything else goes through platform::fromAnsi.
QString orNone(const QByteArray& value)
{
    return value.isEmpty() ? QStringLiteral("(none)") : platform::fromAnsi(value);
}

// Every label in the dialog comes from here, so all of them wrap and can be selected for copying;
// the pointer is returned so the caller can set its text later.
QLabel* line(QWidget* parent, QLayout* layout)
{
    auto* label = new QLabel(parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    layout->addWidget(label);
    return label;
}

} // namespace

TAuthor::TAuthor(QWidget* parent) :
    QDialog(parent,
            Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Information"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);

    Panel1 = new QFrame(this);
    Panel1->setFrameShape(QFrame::StyledPanel);
    auto* panelLayout = new QVBoxLayout(Panel1);
    Label1 = line(Panel1, panelLayout);
    Label1->setText(QStringLiteral("<b style='font-size:16pt'>Vornaly</b><br>a skinnable browser shell"));
    Label2 = line(Panel1, panelLayout);
    Label2->setText(QStringLiteral("Version %1").arg(QStringLiteral(VORNALY_VERSION)));
    layout->addWidget(Panel1);

    GroupBox1 = new QGroupBox(QStringLiteral("Skin"), this);
    auto* groupLayout = new QVBoxLayout(GroupBox1);
    // Screen order is the order added here, not the numbering: Label3 (accepted versions) sits
    // between Label7 and Label8.
    Label4 = line(GroupBox1, groupLayout);
    Label5 = line(GroupBox1, groupLayout);
    Label6 = line(GroupBox1, groupLayout);
    Label7 = line(GroupBox1, groupLayout);
    Label3 = line(GroupBox1, groupLayout);
    Label8 = line(GroupBox1, groupLayout);
    layout->addWidget(GroupBox1);

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(Button1, 0, Qt::AlignRight);
    FormCreate();
}

void TAuthor::showEvent(QShowEvent* event)
{
    // Runs before the base handler so the text is current before the dialog paints; a spontaneous
    // show, such as a restore by the window system, keeps the labels as they are.
    if (!event->spontaneous())
        FormCreate();
    QDialog::showEvent(event);
}

void TAuthor::FormCreate()
{
    const skin::SkinFile skin = skin::SkinFile::load(skinPackage);
    const platform::IniFile config = platform::IniFile::load(configFile);
    // An empty path never counts as found, but " (missing)" is added only to a non-empty path that
    // does not exist, e.g. an absent "C:\s\Skin.kzp" gives "Package: C:\s\Skin.kzp (missing)".
    const bool found = !skinPackage.isEmpty() && platform::fileExists(skinPackage);
    Label4->setText(QStringLiteral("Package: %1").arg(orNone(skinPackage)) +
                    (found || skinPackage.isEmpty() ? QString() : QStringLiteral(" (missing)")));
    Label5->setText(QStringLiteral("Skin version: %1").arg(orNone(skin.version())));
    // A mode that is not an integer is shown as the shaped one, as an absent one is.
    int titleBar = 0;
    try {
        titleBar = skin.titleBar();
    } catch (const platform::ConvertError&) {
    }
    Label6->setText(
        QStringLiteral("Mode: %1").arg(titleBar != 0 ? QStringLiteral("title bar") : QStringLiteral("shaped")));
    Label7->setText(QStringLiteral("First page: %1").arg(orNone(skin.firstUrl())));
    Label3->setText(
        QStringLiteral("Accepted skin versions: %1 to %2")
            .arg(orNone(config.readString("Version", "fromVer")), orNone(config.readString("Version", "toVer"))));
    Label8->setText(QStringLiteral("Configuration: %1").arg(orNone(configFile)));
}
