// MA006 chooses between one debit account and four split by cost element.

#include "module/Kpvi42DebitAccounts.h"

#include <gtest/gtest.h>

namespace {

TEST(DebitAccountLayout, OnlyNKeepsOneAccount)
{
    const std::pair<const char*, bool> cases[] = {
        {"N", false}, {"Y", true}, {"", true}, {"n", true}, {"X", true},
    };
    for (const auto& [ma006, split] : cases) {
        const TDebitAccountLayout layout = DebitAccountLayoutFor(QString::fromUtf8(ma006));
        EXPECT_EQ(layout.split, split) << '"' << ma006 << '"';
        EXPECT_EQ(layout.mb006CaptionLine, split ? 1 : 0) << '"' << ma006 << '"';
        EXPECT_EQ(layout.requiredFields, split ? QStringLiteral("cdsMain:MB002,MB003,MB006,MB007,MB008,MB009,MB012")
                                               : QStringLiteral("cdsMain:MB002,MB003,MB006,MB012"))
            << '"' << ma006 << '"';
    }
}

}  // namespace
