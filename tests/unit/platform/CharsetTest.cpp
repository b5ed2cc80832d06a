/*
 * Checks the platform conversions between QString and byte strings. Valid UTF-8 maps both ways
 * unchanged. Any byte sequence, including invalid UTF-8 and every single byte value, comes back
 * identical after fromAnsi then toAnsi. Unpaired surrogates in a QString that did not come from
 * fromAnsi turn into question marks.
 */
#include "platform/Charset.h"

#include <gtest/gtest.h>

namespace {

TEST(PlatformCharset, Utf8BothWays)
{
    const QString s = QStringLiteral("Grüße \u4e2d \U0001F600");
    EXPECT_EQ(platform::toAnsi(s), s.toUtf8());
    EXPECT_EQ(platform::fromAnsi(s.toUtf8()), s);
}

TEST(PlatformCharset, AnyBytesSurviveARoundTrip)
{
    const QByteArray cases[] = {
        "\xFF",         "a\x80z",
        "\xC3",         "\xC3(",
        "\xE2\x82",     "\xED\xA0\x80",
        "\xC0\xAF",     "\xF4\x90\x80\x80",
        "\xF0\x9F\x98", QByteArray("\0\x01\x7F", 3),
    };
    for (const QByteArray& bytes : cases)
        EXPECT_EQ(platform::toAnsi(platform::fromAnsi(bytes)), bytes) << bytes.toHex().constData();
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    // Every byte value from 0 to 255 in one string, so runs of mixed invalid bytes are covered
    // too.
    EXPECT_EQ(platform::toAnsi(platform::fromAnsi(all)), all);
}

TEST(PlatformCharset, OtherLoneSurrogatesBecomeQuestionMarks)
{
    const QChar lone[] = {QChar(0xD800), QChar(u'a'), QChar(0xDFFF)};
    EXPECT_EQ(platform::toAnsi(QStringView(lone, 3)), "?a?");
}

} // namespace
