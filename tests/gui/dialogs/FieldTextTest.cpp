// Line breaks of a description between the memo and the catalogue.

#include "dialogs/FieldText.h"

#include <gtest/gtest.h>

namespace {

struct LinesCase {
    const char* name;
    QString raw;
    QString stored;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures, not
// the raw bytes of the struct.
void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.name; }

class CrLfLinesTest : public ::testing::TestWithParam<LinesCase> {};

TEST_P(CrLfLinesTest, EveryLineBreakBecomesOneCrLf)
{
    EXPECT_EQ(CrLfLines(GetParam().raw), GetParam().stored);
}

const QChar Paragraph = QChar::ParagraphSeparator;
const QChar Line = QChar::LineSeparator;

// Only a CR directly followed by an LF counts as a pair. So "a\r\r\nb" holds two breaks, the lone
// CR and then the CR LF, while "\n\r" is two breaks because its order is reversed. Text without
// breaks, the no-break space included, must come back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, CrLfLinesTest,
    ::testing::Values(
        LinesCase{"Empty", "", ""}, LinesCase{"OneLine", "one line", "one line"},
        LinesCase{"Paragraphs", QString("a") + Paragraph + "b" + Paragraph, "a\r\nb\r\n"},
        LinesCase{"LineSeparator", QString("a") + Line + "b", "a\r\nb"},
        LinesCase{"CrLfStaysOne", "a\r\nb", "a\r\nb"}, LinesCase{"LoneLf", "a\nb", "a\r\nb"},
        LinesCase{"LoneCr", "a\rb", "a\r\nb"}, LinesCase{"CrBeforeCrLf", "a\r\r\nb", "a\r\n\r\nb"},
        LinesCase{"LfCr", "a\n\rb", "a\r\n\r\nb"}, LinesCase{"TrailingCr", "a\r", "a\r\n"},
        LinesCase{"EmptyLines", QString(Paragraph) + Paragraph, "\r\n\r\n"},
        LinesCase{"OtherCharactersStay", QString::fromUtf8("\t\u00a0x\u00e9"),
                  QString::fromUtf8("\t\u00a0x\u00e9")}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
