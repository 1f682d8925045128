// The colour-manager XML read into components and conditions, and the
// instruction texts applied to grid cells and controls.

#include "display/ColorConditions.h"
#include "display/ColorInstruction.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Only gdHead and edMB019 in the head have enable="Y". In the body, the TD005 entry names no grid,
// and its condition uses the escaped &gt;.
const QString kXml = QStringLiteral(
    "<colormanager><head>"
    "<component name=\"gdHead\" enable=\"Y\">"
    "<condition value=\"$$KPVMB.MB048 = '2'\" colorx=\"16711680\" bkcolor=\"15138815\" msg=\"汇总\"/>"
    "<condition value=\"MB012 = ''\" colorx=\"255\"/>"
    "</component>"
    "<component name=\"edMB002\" enable=\"N\"><condition value=\"1=1\"/></component>"
    "<component name=\"edMB003\"><condition value=\"1=1\"/></component>"
    "<component name=\"edMB019\" enable=\"Y\"/>"
    "</head><body>"
    "<component name=\"gdBody1\" enable=\"Y\"/>"
    "<component name=\"TD005\" enable=\"Y\"><condition value=\"TD005 &gt; 0\" colorx=\"1\"/></component>"
    "</body></colormanager>");

TEST(ColorConditions, ReadsEnabledComponentsInDocumentOrder)
{
    TColorComponents head = TColorComponents::CreateFromXml(QStringLiteral("head"), kXml);
    ASSERT_EQ(head.Items().size(), 2);  // enable="N" and a missing enable are ignored
    const TColorComponent& grid = head.Items()[0];
    EXPECT_EQ(grid.name, "gdHead");
    // For a head entry, the component is the entry's own name and the column stays empty.
    EXPECT_EQ(grid.component, "gdHead");
    EXPECT_TRUE(grid.column.isEmpty());
    ASSERT_EQ(grid.conditions.size(), 2);
    EXPECT_EQ(grid.conditions[0].value, "$$KPVMB.MB048 = '2'");
    EXPECT_EQ(grid.conditions[0].colorx, "16711680");
    EXPECT_EQ(grid.conditions[0].bkcolor, "15138815");
    EXPECT_EQ(grid.conditions[0].msg, QStringLiteral("汇总"));
    EXPECT_TRUE(grid.conditions[1].msg.isEmpty());  // no msg attribute
    EXPECT_TRUE(grid.conditions[1].bkcolor.isEmpty());
    EXPECT_EQ(head.Items()[1].name, "edMB019");
    EXPECT_TRUE(head.Items()[1].conditions.isEmpty());
    EXPECT_EQ(head.FindByComponent("gdHead", ""), &head.Items()[0]);
    EXPECT_EQ(head.FindByComponent("gdhead", ""), nullptr);  // exact names
}

TEST(ColorConditions, BodyEntriesNameDetailColumns)
{
    TColorComponents body = TColorComponents::CreateFromXml(QStringLiteral("body"), kXml);
    ASSERT_EQ(body.Items().size(), 2);
    // TD005, a body entry without its own grid, is attached to gdBody1 as a column, while gdBody1
    // itself keeps an empty column.
    EXPECT_EQ(body.Items()[0].component, "gdBody1");
    EXPECT_TRUE(body.Items()[0].column.isEmpty());
    EXPECT_EQ(body.Items()[1].component, "gdBody1");
    EXPECT_EQ(body.Items()[1].column, "TD005");
    // The XML entity is decoded, so the stored condition reads a plain >.
    EXPECT_EQ(body.Items()[1].conditions[0].value, "TD005 > 0");
    // A column can be found by its name alone through FindColumn, or together with its grid
    // through FindByComponent.
    EXPECT_EQ(body.FindColumn("TD005"), &body.Items()[1]);
    EXPECT_EQ(body.FindByComponent("gdBody1", "TD005"), &body.Items()[1]);
    EXPECT_EQ(body.FindColumn("TD006"), nullptr);
}

TEST(ColorConditions, TextThatIsNoXmlIsRefused)
{
    // An unclosed document, a text that is not XML and an empty text all throw runtime_error with
    // one and the same message. ADD_FAILURE reports the case where nothing is thrown.
    for (const QString& text : {QStringLiteral("<colormanager><head>"), QStringLiteral("not xml <"), QString()}) {
        try {
            TColorComponents::CreateFromXml(QStringLiteral("head"), text);
            ADD_FAILURE() << text.toStdString();
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("颜色管理xml格式错误"));
        }
    }
}

TEST(ColorConditions, AssignCopiesAllButTheFourthText)
{
    // The aggregate order is value, colorx, bkcolor, fourth, msg, enabled.
    TColorCondition target{"a", "1", "2", "keep", "m", false};
    target.Assign(TColorCondition{"b", "3", "4", "other", "n", true});
    EXPECT_EQ(target.value, "b");
    EXPECT_EQ(target.colorx, "3");
    EXPECT_EQ(target.bkcolor, "4");
    EXPECT_EQ(target.msg, "n");
    EXPECT_TRUE(target.enabled);
    EXPECT_EQ(target.fourth, "keep");
}

TEST(ColorInstruction, ReadsKeys)
{
    struct Case {
        QString text, key, value;
    };
    // The text is key=value pairs split by semicolons, and a missing key gives an empty text. A
    // single quote reads as empty, while two quotes are returned as written.
    const Case cases[] = {
        {"bkcolor=255;colorx=16711680;msg=a", "bkcolor", "255"},
        {"bkcolor=255;colorx=16711680;msg=a", "colorx", "16711680"},
        {"bkcolor=255;colorx=16711680;msg=a", "msg", "a"},
        {"bkcolor=255;colorx=16711680", "bold", ""},  // missing
        {"bkcolor=';colorx=1", "bkcolor", ""},        // a lone quote is empty
        {"msg='';bold=Y", "msg", "''"},
        {"bold=Y", "bold", "Y"},
        {"", "colorx", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InstructionValue(c.text, c.key), c.value) << c.text.toStdString() << " " << c.key.toStdString();
}

TEST(ColorInstruction, ColourValues)
{
    // 0xFF0000 holds blue in its top byte, so it gives (0,0,255). 0x00FFFF00 holds blue and green,
    // so it gives cyan.
    EXPECT_EQ(ColorOfValue(255), QColor(255, 0, 0));  // $00BBGGRR
    EXPECT_EQ(ColorOfValue(0xFF0000), QColor(0, 0, 255));
    EXPECT_EQ(ColorOfValue(0x00FFFF00), QColor(0, 255, 255));
    EXPECT_EQ(ColorOfValue(kClWindow), QColor(Qt::white));
    // Both kClWindow and qint32(0x80000005), a negative number, map to white.
    EXPECT_EQ(ColorOfValue(qint32(0x80000005)), QColor(Qt::white));  // written as a negative number
    // ColorValueOf is the inverse: red goes in the low byte, so (1,2,3) packs to 0x030201.
    EXPECT_EQ(ColorValueOf(QColor(1, 2, 3)), 0x030201);
    // Each channel is subtracted from 255, so (10,20,30) gives (245,235,225).
    EXPECT_EQ(ContrastColor(QColor(255, 0, 0)), QColor(0, 255, 255));
    EXPECT_EQ(ContrastColor(QColor(10, 20, 30)), QColor(245, 235, 225));
    // Signed text is accepted as written, but trailing characters refuse the whole text.
    EXPECT_EQ(ParseColorValue("-2147483643"), std::optional<qint64>(-2147483643LL));
    EXPECT_EQ(ParseColorValue("12x"), std::nullopt);
}

TEST(ColorInstruction, PaintsGridCells)
{
    struct Case {
        QString instruction;
        QColor brush, font;
        bool bold, italic, ok;
    };
    // This is the starting background, so cases that set no background keep it.
    const QColor gridBrush(236, 255, 251);
    // bkcolor=16711680 is 0xFF0000, which is blue, and colorx=65535 is 0x00FFFF, which is yellow.
    // Lone quotes leave the style as it was and still succeed. A non-numeric value such as red
    // returns false and changes nothing.
    const Case cases[] = {
        // Red on red would vanish: the font takes the contrast, cyan.
        {"colorx=255;bkcolor=255", QColor(255, 0, 0), QColor(0, 255, 255), false, false, true},
        {"bkcolor=16711680;colorx=65535", QColor(0, 0, 255), QColor(255, 255, 0), false, false, true},
        {"colorx=255;bold=N;italic=N", gridBrush, QColor(255, 0, 0), false, false, true},
        {"colorx=255;bold=Y;italic=Y", gridBrush, QColor(255, 0, 0), true, true, true},
        {"bkcolor=';colorx='", gridBrush, Qt::black, false, false, true},
        {"bkcolor=red", gridBrush, Qt::black, false, false, false},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh style, so no result carries over into the next case.
        CellStyle style{gridBrush, Qt::black, false, false};
        EXPECT_EQ(ApplyCellInstruction(c.instruction, style), c.ok) << c.instruction.toStdString();
        EXPECT_EQ(style.brush, c.brush) << c.instruction.toStdString();
        EXPECT_EQ(style.fontColor, c.font) << c.instruction.toStdString();
        EXPECT_EQ(style.bold, c.bold) << c.instruction.toStdString();
        EXPECT_EQ(style.italic, c.italic) << c.instruction.toStdString();
    }
}

TEST(ColorInstruction, ControlsTakeTheBackgroundOnlyOverWindowColours)
{
    const QString text = QStringLiteral("bkcolor=255;colorx=65280;bold=Y");
    // Over white, window and highlight-text controls the background applies. bkcolor 255 gives red
    // and colorx 65280, which is 0x00FF00, gives green.
    for (const qint64 own : {kClWhite, kClWindow, kClHighlightText}) {
        const auto style = ControlInstruction(text, own, Qt::white);
        ASSERT_TRUE(style);
        EXPECT_EQ(style->color, QColor(255, 0, 0));
        EXPECT_EQ(style->fontColor, QColor(0, 255, 0));
        EXPECT_TRUE(style->bold);
        EXPECT_FALSE(style->italic);
    }
    // A button-face control keeps its colour; the font colour still applies.
    const auto face = ControlInstruction(text, kClBtnFace, QColor(240, 240, 240));
    ASSERT_TRUE(face);
    EXPECT_EQ(face->color, std::nullopt);
    EXPECT_EQ(face->fontColor, QColor(0, 255, 0));
    // A font in the control's own colour takes the contrast.
    const auto same = ControlInstruction(QStringLiteral("colorx=16777215"), kClWhite, Qt::white);
    ASSERT_TRUE(same);
    // colorx=16777215 is 0xFFFFFF, the same white as the control, so the font takes black, its
    // contrast.
    EXPECT_EQ(same->fontColor, QColor(0, 0, 0));
    // A non-numeric or fractional value refuses the whole instruction with nullopt.
    EXPECT_EQ(ControlInstruction(QStringLiteral("colorx=abc"), kClWhite, Qt::white), std::nullopt);
    EXPECT_EQ(ControlInstruction(QStringLiteral("bkcolor=1.5"), kClWhite, Qt::white), std::nullopt);
}

}  // namespace
