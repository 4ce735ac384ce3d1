// The selection as the start of a question: one line, quoted, bounded and cut at a word.
#include <gtest/gtest.h>

#include <QLocale>

#include "app/window/primary_selection.h"

namespace {

using ovelle::quote_selection;

QString quoted(const QString& inner) {
    return QLocale().quoteString(inner) + QLatin1Char(' ');
}

TEST(SelectionQuote, IsOneQuotedLineReadyForTheQuestion) {
    EXPECT_EQ(quote_selection(QStringLiteral("  a line\n\tand  another \n"), 4000),
              quoted(QStringLiteral("a line and another")));
    EXPECT_EQ(quote_selection(QStringLiteral(" \n\t "), 4000), QString());
    EXPECT_EQ(quote_selection(QString(), 4000), QString());
}

TEST(SelectionQuote, KeepsTextAtTheBoundWhole) {
    const QString exact = QString(3996, QLatin1Char('a')) + QStringLiteral(" bcd");
    ASSERT_EQ(exact.size(), 4000);
    EXPECT_EQ(quote_selection(exact, 4000), quoted(exact));
}

TEST(SelectionQuote, CutsPastTheBoundAtAWord) {
    QString long_text;
    while (long_text.size() < 5000) long_text += QStringLiteral("word%1 ").arg(long_text.size());
    const QString result = quote_selection(long_text, 4000);
    const QString inner = result.mid(1, result.size() - 3);  // without the quotes and space
    EXPECT_LE(inner.size(), 4000);
    EXPECT_GT(inner.size(), 3980);
    ASSERT_TRUE(inner.endsWith(QStringLiteral("…")));
    const QString kept = inner.chopped(1);
    EXPECT_TRUE(long_text.startsWith(kept + QLatin1Char(' '))) << "cut inside a word";
}

TEST(SelectionQuote, CutsOneLongWordAtTheBound) {
    const QString result = quote_selection(QString(9000, QLatin1Char('x')), 4000);
    EXPECT_EQ(result, quoted(QString(3999, QLatin1Char('x')) + QStringLiteral("…")));
}

TEST(SelectionQuote, NeverSplitsACharacter) {
    // Past the bound in characters outside the BMP, each two UTF-16 units.
    QString emoji;
    while (emoji.size() < 8002) emoji += QString::fromUcs4(U"\U0001F600");
    const QString result = quote_selection(emoji, 4000);
    EXPECT_FALSE(result.contains(QChar(0xFFFD)));
    for (qsizetype i = 0; i + 1 < result.size(); ++i)
        if (result[i].isHighSurrogate()) {
            EXPECT_TRUE(result[i + 1].isLowSurrogate()) << i;
        }
    EXPECT_FALSE(result[result.size() - 4].isHighSurrogate());
}

}  // namespace
