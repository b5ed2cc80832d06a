// Skin loading and selection on the main window.
#include "app/Main.h"

#include "app/Config.h"
#include "platform/Charset.h"
#include "platform/FileSystem.h"
#include "platform/Ini.h"
#include "platform/Logging.h"
#include "platform/MessageBox.h"
#include "skin/SkinChooser.h"

#include <QComboBox>
#include <QFileDialog>

void TfrmMain::createSkinHelpers()
{
}

void TfrmMain::destroySkinHelpers()
{
}

bool TfrmMain::chooseSkinPackage()
{
    const auto chosen = services_.runOpenDialog(*OpenDialog1);
    if (!chosen) return false;
    const ChosenPackage package = splitChosenPackage(*chosen);
    skinDir = package.skinDir;
    skinFileName = package.skinFileName;
    return true;
}

void TfrmMain::Skin1Click()
{
    if (!chooseSkinPackage()) return;
    placeOnLoad = true;
    loadSkin(skinDir + skinFileName);
}

bool TfrmMain::skinVersionAccepted(const std::string& path)
{
    const int version = readVersionNumber(path, "Ver");
    const std::string config = services_.programDirectory + "config.ini";
    const int lower = readVersionNumber(config, "fromVer");
    const int upper = readVersionNumber(config, "toVer");
    qCInfo(lcSkin) << "version" << version << "accepted from" << lower << "to" << upper;
    return version >= 0 && lower >= 0 && upper >= 0 && lower <= version && version <= upper;
}

void TfrmMain::fail(const char* message)
{
    platform::showMessage(message);
    services_.terminate();
}

void TfrmMain::loadSkin(const std::string& path)
{
    qCInfo(lcSkin).noquote() << "skin load:" << platform::fromAnsi(path);
    if (!skinVersionAccepted(path)) {
        fail("This version is invalid !!!");
        return;
    }
    if (!platform::fileExists(path)) {
        fail("File not exist !!!");
        return;
    }
    const auto package = platform::IniFile::load(path);

    if (startAddress.empty()) {
        startAddress = package.readString("FirstURL", "1", "about:me").toStdString();
        if (startAddress.compare(0, 5, "FILE:") == 0) startAddress = "file:\\" + skinDir + startAddress.substr(5);
    }

    setAcceptDrops(true);
    if (startAddressPending) {
        navigateTo(startAddress);
        startAddressPending = false;
    } else {
        navigateTo(platform::toAnsi(myURLa->currentText()).toStdString());
    }
}

bool TfrmMain::setupElement(int, const std::string&, const std::string&)
{
    return true;
}

bool TfrmMain::addSkinButton(const std::string&, const std::string&, const std::string&)
{
    return true;
}

void TfrmMain::musicBGDNotify(platform::MediaNotifyValue NotifyValue)
{
    if (NotifyValue == platform::MediaNotifyValue::Successful && musicBGD) musicBGD->close();
}
