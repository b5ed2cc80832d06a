#pragma once
// The one way into the embedded browser: navigateTo.
#include <QByteArray>
#include <QString>

class TWebBrowser_V1;

namespace browse {

inline constexpr qsizetype kMaxAddressLength = 512;

// What the browser is given for an address (a system text). A file address written the Windows
// way ("file:\D:\cd\a.htm", "file:///D:/cd/a.htm", or with backslashes and no drive, relative to
// the current directory) becomes a host file URL through the drive table, its bytes kept exactly
// by percent-encoding; a "#" part is taken as the fragment unless the whole text names a file.
// Every other address passes unchanged.
QString browserAddress(const QByteArray& address);

// Opens an address in the browser. An address longer than 512 characters, and the empty one, are
// dropped without a word.
void navigateTo(TWebBrowser_V1& browser, const QByteArray& address);

} // namespace browse
