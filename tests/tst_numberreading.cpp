// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/numberreading.h"

#include <QTest>
#include <cmath>

using namespace NumberReading;

// Pins down three ways of reading operator text: the leading number of a text, a strict conversion
// to 16 or 32 bits, and a comparison by character codes. The functions take their input as
// arguments and the tests hold no shared state, apart from the default locale that one of them
// changes and puts back. The tables run row by row through the slot named like their _data slot.
// The same text can give different answers: "12pt" has the leading number 12 but is refused as a
// whole number.
class TestNumberReading : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void leadingNumberReads_data()
    {
        // Reading stops at the first character that cannot continue the number. An exponent counts
        // only if digits follow it, so "3e+x" gives 3, and a text without a leading number gives 0
        // instead of an error.
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("12pt -> 12") << "12pt" << 12.0;
        QTest::newRow("empty -> 0") << "" << 0.0;
        QTest::newRow("6.5 -> 6.5") << "6.5" << 6.5;
        QTest::newRow("blanks skipped") << "  \t 9" << 9.0;
        QTest::newRow("sign") << "-3x" << -3.0;
        QTest::newRow("plus sign") << "+7" << 7.0;
        QTest::newRow("one decimal point only") << "1.2.3" << 1.2;
        QTest::newRow("point first") << ".5" << 0.5;
        QTest::newRow("trailing point") << "5." << 5.0;
        QTest::newRow("exponent") << "1e2" << 100.0;
        QTest::newRow("signed exponent") << "25E-1" << 2.5;
        QTest::newRow("letter without exponent digits") << "3e" << 3.0;
        QTest::newRow("exponent sign without digits") << "3e+x" << 3.0;
        QTest::newRow("letters only -> 0") << "abc" << 0.0;
        QTest::newRow("sign alone -> 0") << "-" << 0.0;
        QTest::newRow("point alone -> 0") << "." << 0.0;
        QTest::newRow("leading zeros") << "0009" << 9.0;
        QTest::newRow("digits cut by a blank") << "1 2" << 1.0;
        QTest::newRow("comma is not a point") << "6,5" << 6.0;
        QTest::newRow("too small -> 0") << "1e-999" << 0.0;
        // 0.001e-400 is 1e-403, far below the smallest double, so it must come out as 0 and not as
        // a failed reading.
        QTest::newRow("tiny fraction too small -> 0") << "0.001e-400" << 0.0;
    }
    void leadingNumberReads()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        // QCOMPARE allows doubles a tiny relative difference, but against 0 that margin vanishes,
        // so the rows expecting 0 need exactly 0.
        QCOMPARE(leadingNumber(text), expected);
    }

    // A double ends near 1.8e308. Larger numbers must become infinite with their sign kept, so
    // that a later range check refuses them; the 400 nines show that this holds without an
    // exponent too.
    void leadingNumberTooLargeIsInfinite_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("sign");
        QTest::newRow("1e999") << "1e999" << 1.0;
        QTest::newRow("-1e999") << "-1e999" << -1.0;
        QTest::newRow("400 digits") << QString(400, QLatin1Char('9')) << 1.0;
    }
    void leadingNumberTooLargeIsInfinite()
    {
        QFETCH(QString, text);
        QFETCH(double, sign);
        const double value = leadingNumber(text);
        QVERIFY(std::isinf(value));
        // isinf accepts both infinities, so the sign is checked separately.
        QCOMPARE(std::signbit(value), sign < 0);
    }

    void leadingNumberIgnoresTheLocale()
    {
        // A default-built QLocale copies the current default, which makes it the value to restore.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German));
        const double value = leadingNumber(QStringLiteral("6.5"));
        // Restored before the comparison, because a failing QCOMPARE returns at once and would
        // leave the German locale to the tests that follow. German writes the decimal point as a
        // comma, so a reading that used the locale would not give 6.5.
        QLocale::setDefault(before);
        QCOMPARE(value, 6.5);
    }

    void wholeNumber16_data()
    {
        // The whole text must be a number, with blanks allowed only around it. Halves go to the
        // even neighbour: 9.5 and 10.5 both give 10, and -3.5 gives -4.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("converts");
        QTest::addColumn<int>("expected");
        QTest::newRow("9.5 -> 10") << "9.5" << true << 10;
        QTest::newRow("10.5 -> 10") << "10.5" << true << 10;
        QTest::newRow("6.5 -> 6") << "6.5" << true << 6;
        QTest::newRow("-2.5 -> -2") << "-2.5" << true << -2;
        QTest::newRow("-3.5 -> -4") << "-3.5" << true << -4;
        QTest::newRow("0.49 -> 0") << "0.49" << true << 0;
        QTest::newRow("10.51 -> 11") << "10.51" << true << 11;
        QTest::newRow("blanks around") << "  42 " << true << 42;
        QTest::newRow("leading zeros") << "03" << true << 3;
        QTest::newRow("exponent") << "1e2" << true << 100;
        QTest::newRow("32767 fits") << "32767" << true << 32767;
        QTest::newRow("-32768 fits") << "-32768" << true << -32768;
        // The range is judged after rounding: 32767.5 lies between 32767 and 32768, goes to the
        // even 32768 and no longer fits.
        QTest::newRow("32767.5 rounds out of 16 bits") << "32767.5" << false << 0;
        QTest::newRow("32768 does not fit") << "32768" << false << 0;
        QTest::newRow("12pt is not a number") << "12pt" << false << 0;
        QTest::newRow("0x is not a number") << "0x" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("blank") << " " << false << 0;
        QTest::newRow("inner blank") << "1 2" << false << 0;
        QTest::newRow("sign alone") << "-" << false << 0;
        QTest::newRow("1e999 overflows") << "1e999" << false << 0;
    }
    void wholeNumber16()
    {
        QFETCH(QString, text);
        QFETCH(bool, converts);
        QFETCH(int, expected);
        const std::optional<int16_t> value = toWhole16(text);
        QCOMPARE(value.has_value(), converts);
        // An empty optional must not be dereferenced, so the 0 in the refused rows is only a
        // filler and is not compared.
        if (converts)
            QCOMPARE(int(*value), expected);
    }

    void wholeNumber32_data()
    {
        // The same rules with the 32-bit limits, where 8460.5 again goes to the even 8460. Both
        // limits are tested from inside, the upper one also from just outside.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("converts");
        QTest::addColumn<qint64>("expected");
        QTest::newRow(" 100") << " 100" << true << qint64(100);
        QTest::newRow("-600") << "-600" << true << qint64(-600);
        QTest::newRow("8460.5 -> 8460") << " 8460.5" << true << qint64(8460);
        QTest::newRow("2147483647 fits") << "2147483647" << true << qint64(2147483647);
        QTest::newRow("2147483648 does not fit") << "2147483648" << false << qint64(0);
        QTest::newRow("-2147483648 fits") << "-2147483648" << true << qint64(-2147483648LL);
        QTest::newRow("x100") << "x100" << false << qint64(0);
    }
    void wholeNumber32()
    {
        QFETCH(QString, text);
        QFETCH(bool, converts);
        QFETCH(qint64, expected);
        // The result is widened to qint64 for the comparison, as QCOMPARE wants the same type on
        // both sides.
        const std::optional<int32_t> value = toWhole32(text);
        QCOMPARE(value.has_value(), converts);
        if (converts)
            QCOMPARE(qint64(*value), expected);
    }

    void wholeNumberOfAValue_data()
    {
        // This overload starts from a double, so only rounding and range matter. 72.5 goes down to
        // 72 and 1.5 up to 2, both even; infinity and 40000 are refused, not clamped.
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("converts");
        QTest::addColumn<int>("expected");
        QTest::newRow("72.5 -> 72") << 72.5 << true << 72;
        QTest::newRow("1.5 -> 2") << 1.5 << true << 2;
        QTest::newRow("infinite") << qInf() << false << 0;
        QTest::newRow("40000") << 40000.0 << false << 0;
    }
    void wholeNumberOfAValue()
    {
        QFETCH(double, value);
        QFETCH(bool, converts);
        QFETCH(int, expected);
        const std::optional<int16_t> whole = toWhole16(value);
        QCOMPARE(whole.has_value(), converts);
        if (converts)
            QCOMPARE(int(*whole), expected);
    }

    // The hour box passes from "00" to "99", minutes and seconds from "00" to "59".
    void textComparison_data()
    {
        // The first differing character decides, and a text that is the start of another sorts
        // before it. So "100" passes for hours because '1' is below '9', "999" fails because it
        // continues "99", and "0" fails because it is shorter than "00". A leading blank sorts
        // below '0', and "45x" passes on its '4' alone.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("high");
        QTest::addColumn<bool>("passes");
        const QString hours = QStringLiteral("99");
        const QString minutes = QStringLiteral("59");
        QTest::newRow("hours 00") << "00" << hours << true;
        QTest::newRow("hours 99") << "99" << hours << true;
        QTest::newRow("hours one digit 5") << "5" << hours << true;
        QTest::newRow("hours one digit 0 is shorter than 00") << "0" << hours << false;
        QTest::newRow("hours 100") << "100" << hours << true;
        QTest::newRow("hours 1000") << "1000" << hours << true;
        QTest::newRow("hours 0x") << "0x" << hours << true;
        QTest::newRow("hours 999") << "999" << hours << false;
        QTest::newRow("hours empty") << "" << hours << false;
        QTest::newRow("hours leading blank") << " 5" << hours << false;
        QTest::newRow("minutes 59") << "59" << minutes << true;
        QTest::newRow("minutes 60") << "60" << minutes << false;
        QTest::newRow("minutes one digit 5") << "5" << minutes << true;
        QTest::newRow("minutes one digit 6") << "6" << minutes << false;
        QTest::newRow("minutes one digit 0") << "0" << minutes << false;
        QTest::newRow("minutes 590") << "590" << minutes << false;
        QTest::newRow("minutes 45x") << "45x" << minutes << true;
        QTest::newRow("minutes 0a") << "0a" << minutes << true;
        QTest::newRow("fullwidth digit is past every ASCII one") << "５" << minutes << false;
    }
    void textComparison()
    {
        QFETCH(QString, text);
        QFETCH(QString, high);
        QFETCH(bool, passes);
        // Both bounds are inclusive; the lower one is "00" for hours as well as minutes.
        QCOMPARE(compareText(QStringLiteral("00"), text) <= 0 && compareText(text, high) <= 0, passes);
    }

    // Only the sign of an unequal result is checked, so callers should not rely on a particular
    // value. 'B' has code 66 and 'a' 97, which is why "B" comes first.
    void textComparisonIsThreeWay()
    {
        QCOMPARE(compareText(QStringLiteral("ab"), QStringLiteral("ab")), 0);
        QVERIFY(compareText(QStringLiteral("a"), QStringLiteral("ab")) < 0);
        QVERIFY(compareText(QStringLiteral("b"), QStringLiteral("ab")) > 0);
        QVERIFY(compareText(QStringLiteral("B"), QStringLiteral("a")) < 0); // by code, not by letter
    }
};

// Needs only a QCoreApplication, so these tests run without a display.
QTEST_GUILESS_MAIN(TestNumberReading)
#include "tst_numberreading.moc"
