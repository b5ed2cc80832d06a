#pragma once
// Logging categories, off by default; enable with QT_LOGGING_RULES="vornaly.*=true".
// Every message box text, skin load, navigation, browser command, shell start and process start
// is logged, so a user (or an end-to-end test) can follow what the program did.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcApp)
Q_DECLARE_LOGGING_CATEGORY(lcSkin)
Q_DECLARE_LOGGING_CATEGORY(lcBrowse)
Q_DECLARE_LOGGING_CATEGORY(lcGif)
