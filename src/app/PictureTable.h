#pragma once
// The picture table: a text file in the skin folder whose lines are "key,picture name", ended by
// carriage return and line feed. The key is the bare name of a file a user may drop on the main
// window; the picture name is looked for below the skin's content root (a name written the Linux
// way from the root is a host path).
#include <QByteArray>

#include <optional>

// Scans table data for key exactly as the table has always been read: a comma after a token equal
// to the key marks the rest of the line as the result; other commas vanish; a carriage return ends
// a line (a line feed right after it is skipped, a lone line feed is an ordinary character).
// Empty when no line matches.
QByteArray scanPictureTable(QByteArrayView data, const QByteArray& key);

// skinDir + tableFileName, "table.txt" when the name is empty; a name written the Linux way from
// the root stands on its own.
QByteArray pictureTablePath(const QByteArray& skinDir, const QByteArray& tableFileName);

// The table's text as a drop reads it (each line decoded on its own); nothing when the file cannot
// be read.
std::optional<QByteArray> readPictureTable(const QByteArray& skinDir, const QByteArray& tableFileName);

// The picture name for key from the table; "0" when the table cannot be read.
QByteArray lookUpPictureName(const QByteArray& key, const QByteArray& skinDir, const QByteArray& tableFileName);
