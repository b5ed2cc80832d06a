// Skin loading and selection on the main window.
#include "app/Main.h"

#include "app/Config.h"
#include "browse/Search.h"
#include "browse/WebBrowser.h"
#include "platform/Charset.h"
#include "platform/FileSystem.h"
#include "platform/Ini.h"
#include "platform/Logging.h"
#include "platform/MessageBox.h"
#include "skin/BackgroundMusic.h"
#include "skin/SkinButtons.h"
#include "skin/SkinChooser.h"
#include "skin/SkinFile.h"
#include "skin/SkinLoader.h"
#include "skin/SkinPicture.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>

// The dialog is made and set up on first use and kept for later choices. On cancel, skinDir and
// skinFileName keep their old values.
bool TfrmMain::chooseSkinPackage()
{
    if (!OpenDialog1) {
        OpenDialog1 = new QFileDialog(this);
        setupSkinPackageDialog(*OpenDialog1);
    }
    const auto chosen = services_.runOpenDialog(*OpenDialog1);
    if (!chosen)
        return false;
    const ChosenPackage package = splitChosenPackage(*chosen);
    skin_.skinDir = package.skinDir;
    state_.skinFileName = package.skinFileName;
    return true;
}

void TfrmMain::Skin1Click()
{
    if (!chooseSkinPackage())
        return;
    // A package chosen from the menu gets the start placement, as placeOnLoad asks.
    skin_.placeOnLoad = true;
    loadSkin(skin_.skinDir + state_.skinFileName);
}

bool TfrmMain::skinVersionAccepted(const QByteArray& path)
{
    // The package's Ver must lie within fromVer to toVer from config.ini, bounds included, and
    // none of the three may be negative. With fromVer 3 and toVer 5, Ver 5 is accepted and Ver 6
    // is refused.
    const int version = readVersionNumber(path, "Ver");
    const QByteArray config = configFilePath(services_.programDirectory);
    const int lower = readVersionNumber(config, "fromVer");
    const int upper = readVersionNumber(config, "toVer");
    const bool accepted = version >= 0 && lower >= 0 && upper >= 0 && lower <= version && version <= upper;
    qCInfo(lcSkin).noquote() << QStringLiteral("version %1 %2 (range %3 to %4)")
                                    .arg(version)
                                    .arg(accepted ? QStringLiteral("accepted") : QStringLiteral("refused"))
                                    .arg(lower)
                                    .arg(upper);
    return accepted;
}

void TfrmMain::fail(const char* message)
{
    platform::showMessage(message);
    // The message is shown first, then terminate ends the program. Callers return right after
    // calling this.
    services_.terminate();
}

// Must run before loadSkin, which dereferences target_. Each service routes back into this
// window's own methods through the captured this.
void TfrmMain::createSkinTarget()
{
    skin::registerPictureFormats();
    // Each call replaces the button set that the new target is bound to.
    myPlayControl = std::make_unique<::myPlayControl>();
    skin::SkinServices services;
    services.navigateTo = [this](const QByteArray& address) { navigateTo(address); };
    services.resolveContentDrive = [](const QByteArray& value) { return browse::resolveContentDrive(value); };
    services.browserCommand = [this](hotspot::Command command) { browserCommand(command); };
    services.jump = [this](TSkinButton* button) { dispatchJump(button); };
    const skin::SkinControls controls{.form = this,
                                      .ImageBGD = ImageBGD,
                                      .ImageBGDB = ImageBGDB,
                                      .myURLs = myURLs,
                                      .myURLa = myURLa,
                                      .ImageExit = ImageExit,
                                      .myHTML = myHTML};
    target_ = std::make_unique<skin::SkinTarget>(skin::SkinTarget{.controls = controls,
                                                                  .fields = skin_,
                                                                  .buttons = *myPlayControl,
                                                                  .music = musicBGD.get(),
                                                                  .services = std::move(services)});
}

void TfrmMain::loadSkin(const QByteArray& path)
{
    qCInfo(lcSkin).noquote() << "skin load:" << platform::fromAnsi(path);
    // A refused version never reaches loadSkinPackage; fail ends the program instead.
    if (!skinVersionAccepted(path)) {
        fail("This version is invalid !!!");
        return;
    }
    const skin::SkinLoadResult result = skin::loadSkinPackage(*target_, path);
    // A fatal message from the loader ends the program the same way.
    if (!result.ok()) {
        fail(result.fatal);
        return;
    }
    keepFocusOffHotSpots();
    if (firstPagePending_)
        holdAnimations(true);
    else
        scheduleMemoryRelease();
}

void TfrmMain::musicBGDNotify(platform::MediaNotifyValue NotifyValue)
{
    // A BackgroundMusic wrapper is made around musicBGD for each notification, and the
    // notification is handed to it.
    skin::BackgroundMusic(musicBGD.get()).musicBGDNotify(NotifyValue);
}
