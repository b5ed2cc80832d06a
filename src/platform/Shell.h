#pragma once
// Starting programs, documents and addresses, and further instances of this program.
//
// execute() follows the shell-open contract: a result above 32 means started; otherwise one of
// the small Windows error numbers below. Every call is logged in vornaly.browse as
//   shell execute: "<operation>" "<file>" "<parameters>" in "<directory>" -> <result>
// and every process started in vornaly.app as
//   process start: <program> [<arguments>] in <directory>
#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace platform {

enum ShellResult : int {
    kShellFileNotFound = 2,
    kShellPathNotFound = 3,
    kShellAccessDenied = 5,
    kShellBadFormat = 11,
    kShellNoAssociation = 31,
    kShellStarted = 42,
};

class Shell {
public:
    virtual ~Shell() = default;

    // operation "open" (or empty). file: an executable, a document or an address; parameters:
    // the argument text; directory: the working directory (empty = the current one). All texts
    // are system texts.
    virtual int execute(QByteArrayView operation, QByteArrayView file, QByteArrayView parameters,
                        QByteArrayView directory) = 0;
    // Starts this program's own executable again with an argument list (never a joined text).
    virtual bool startProgramInstance(const QList<QByteArray>& arguments) = 0;
};

// The desktop implementation:
// - an address ("scheme:..." with a scheme of two or more letters) or a document goes to
//   xdg-open (the desktop's default handler); a directory opens the same way;
// - an executable file is started detached with the parameter text split by splitArguments,
//   in the working directory; a name without directory is looked for in the working directory
//   first, then along PATH;
// - "iexplore.exe" (any directory, any case) opens its parameter text, an address, in the
//   desktop's default web browser ("http://" is put in front of a text without a scheme; an empty
//   parameter text gives kShellNoAssociation);
// - arguments written as system paths ("D:\cd\doc.txt") reach a started program as host paths,
//   except when the program is this one, which reads system paths itself;
// - Windows-style file addresses ("file:\D:\cd\a.htm") are opened as the host file.
class HostShell : public Shell {
public:
    int execute(QByteArrayView operation, QByteArrayView file, QByteArrayView parameters,
                QByteArrayView directory) override;
    bool startProgramInstance(const QList<QByteArray>& arguments) override;
};

// The host file a shell open of `file` with working directory `directory` (empty: the current
// one) would start or open, found by the rules above without starting anything; empty when there
// is none, and for addresses and "iexplore.exe", which name no file.
QByteArray locateShellFile(QByteArrayView file, QByteArrayView directory = {});
// "http:...", "mailto:...": a scheme of two or more letters (one letter is a drive).
bool isShellAddress(QByteArrayView text);

// The process-wide shell: the host shell unless a test put its own in place (nullptr restores it).
Shell& shell();
void setShell(Shell* replacement);

} // namespace platform
