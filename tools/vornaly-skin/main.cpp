#include "SkinTool.h"

#include <QGuiApplication>

#include <iostream>

int main(int argc, char** argv)
{
    // Pictures and label text need a GUI application, never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return skintool::runSkinTool(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
