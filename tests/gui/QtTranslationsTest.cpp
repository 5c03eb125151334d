/*
 * Checks that installing Qt's Japanese catalogue translates Qt's own button and file dialog texts,
 * and that a folder without one leaves them in English. The refusal is tested first, since an
 * installed translator applies to the whole application.
 */
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <gtest/gtest.h>

#include "TestPaths.h"
#include "controls/QtTranslations.h"
#include "gui/GuiTestApp.h"

namespace {

class QtTranslationsTest : public zentrel_test::CGuiTest {};

TEST_F(QtTranslationsTest, StandardButtonsAndFileDialogSpeakJapaneseAndAMissingCatalogueChangesNothing)
{
    // Without a catalogue in the folder: refused, Qt's texts stay as they were.
    zentrel_test::CTempDir empty;
    EXPECT_FALSE(zgui::InstallQtJapanese(QString::fromStdString(empty.Path().string())));
    {
        QDialogButtonBox box(QDialogButtonBox::Cancel);
        EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
    }

    ASSERT_TRUE(zgui::InstallQtJapanese()) << "Qt's Japanese catalogue (qt6-translations-l10n) is missing";
    QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Open);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));
    // Only a difference from the English is asked here and in the next check, so the catalogue's
    // exact wording stays open.
    EXPECT_NE(box.button(QDialogButtonBox::Open)->text(), QStringLiteral("&Open"));
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
    // Installing twice keeps one catalogue in use.
    EXPECT_TRUE(zgui::InstallQtJapanese());
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));
}

}  // namespace
