/*
 * Defines the four logging categories of Logging.h, each showing only warnings and above unless
 * rules enable more.
 */
#include "platform/Logging.h"

Q_LOGGING_CATEGORY(lcApp, "vornaly.app", QtWarningMsg)
Q_LOGGING_CATEGORY(lcSkin, "vornaly.skin", QtWarningMsg)
Q_LOGGING_CATEGORY(lcBrowse, "vornaly.browse", QtWarningMsg)
Q_LOGGING_CATEGORY(lcGif, "vornaly.gif", QtWarningMsg)
