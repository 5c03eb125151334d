// Numbers the site pages show do not depend on the user's locale, and reference points that
// are no usable number (overflowing, NaN) show as the documented zero instead of whatever an
// out-of-range conversion happens to give.

#include <gtest/gtest.h>

#include <QLocale>

#include "core/DocumentFixture.h"
#include "core/SampleRecords.h"
#include "core/ScopedLocale.h"
#include "gui/GuiTestApp.h"

#include "controls/Spread.h"
#include "document/SystemTables.h"
#include "document/TessvanDoc.h"
#include "platform/Numbers.h"
#include "site/FrmMakeSeismicWave1.h"
#include "site/FrmMakeSeismicWave2.h"
#include "site/Projection.h"

using namespace zentrel_test;

namespace {

// A document on small system tables in zone VII holding one fault of two segments.
struct SFaultDoc {
    CTableFolder Tables;
    CTessvanDoc Doc;
    SFaultDoc()
    {
        EXPECT_TRUE(Doc.LoadSystemTables());
        Doc.PlaneRectZoneName = "VII (7)";
        Doc.MapZoom = 10;
        Doc.MapScale = 1.0;
        Doc.AttenuationFormulaName = kHorizontalFormulaName;
        CFaultRecord f = MakeSampleFault(2, "乙");
        f.ShortestBaseChosen.assign(2, false);
        f.EquivalentBaseChosen.assign(2, false);
        Doc.FaultRecords = {f};
    }
};

template <class Page>
std::unique_ptr<Page> MakePage(CTessvanDoc& doc)
{
    GuiApp();
    auto page = std::make_unique<Page>();
    page->SetDocument(&doc);
    page->InitPage();
    page->resize(1200, 800);
    return page;
}

// Plane-rectangular cell text (km, 4 decimals) of a position in zone VII, worked out here.
QString PlaneKm(double latitude, double longitude, bool easting)
{
    double northing = 0, east = 0;
    LatLonToPlaneRect(northing, east, 7, latitude, longitude);
    return QString::fromStdString(zplat::FormatFixed((easting ? east : northing) / 1000.0, 4));
}

// A decimal-comma C locale and a German default QLocale for the life of the object.
class CCommaUser {
public:
    CCommaUser() : m_oldQLocale(QLocale()) { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    ~CCommaUser() { QLocale::setDefault(m_oldQLocale); }
    bool Active() const { return m_c.Active(); }

private:
    CScopedCommaLocale m_c;
    QLocale m_oldQLocale;
};

}  // namespace

TEST(HostileNumbers, SitePagesShowTheSameNumbersUnderADecimalCommaLocale)
{
    SFaultDoc d;
    d.Doc.FaultSearchMode = 1;
    d.Doc.FaultRecords[0].T30p = "0.123456%";
    d.Doc.FaultRecords[0].T50p = "1.5";
    d.Doc.FaultRecords[0].SegmentLatitudes = {"36.25", "36.5"};
    d.Doc.FaultRecords[0].SegmentLongitudes = {"139.5", "139.123456"};
    auto faults = MakePage<CFrmMakeSeismicWave1>(d.Doc);
    auto attenuation = MakePage<CFrmMakeSeismicWave2>(d.Doc);

    CCommaUser user;
    if (!user.Active()) GTEST_SKIP() << "no decimal-comma locale on this system";

    // Fault page, range mode: the probability columns with five decimals.
    faults->RefreshPage();
    EXPECT_EQ(faults->RangeGrid->Text(8, 1), "0.12346");
    EXPECT_EQ(faults->RangeGrid->Text(9, 1), "1.50000");

    // Attenuation page: degrees, minutes and seconds of the reference point and its plane
    // coordinates, all from the whole value.
    attenuation->PreparePage();
    attenuation->OnFaultGridClick(2, 1);
    CSpread7& p = *attenuation->ParameterGrid;
    EXPECT_EQ(p.Text(3, 2), "36");
    EXPECT_EQ(p.Text(4, 2), "15");
    EXPECT_EQ(p.Text(3, 3), "139");
    EXPECT_EQ(p.Text(4, 3), "30");
    EXPECT_EQ(p.Text(5, 3), "0.0000");
    EXPECT_EQ(p.Text(3, 4), PlaneKm(36.25, 139.5, true));
    EXPECT_EQ(p.Text(3, 5), PlaneKm(36.25, 139.5, false));
    attenuation->OnFaultGridClick(2, 2);
    EXPECT_EQ(p.Text(4, 3), "7");
    EXPECT_EQ(p.Text(5, 3), "24.4410");
}

TEST(HostileNumbers, ReferencePointsThatAreNoUsableNumberShowZero)
{
    // Overflowing and NaN texts as a fault record may hold them after a hostile answer show
    // as a text that is no number at all: 0 degrees and the plane coordinates of that point.
    for (const char* text : {"1e400", "-1e400", "nan", "-inf", "-"}) {
        SFaultDoc d;
        d.Doc.FaultRecords[0].SegmentLatitudes = {text, text};
        d.Doc.FaultRecords[0].SegmentLongitudes = {text, text};
        auto page = MakePage<CFrmMakeSeismicWave2>(d.Doc);
        page->PreparePage();
        page->OnFaultGridClick(2, 1);
        CSpread7& p = *page->ParameterGrid;
        for (int row : {2, 3}) {
            EXPECT_EQ(p.Text(3, row), "0") << text;
            EXPECT_EQ(p.Text(4, row), "0") << text;
            EXPECT_EQ(p.Text(5, row), "0.0000") << text;
        }
        EXPECT_EQ(p.Text(3, 4), PlaneKm(0.0, 0.0, true)) << text;
        EXPECT_EQ(p.Text(3, 5), PlaneKm(0.0, 0.0, false)) << text;
    }
}
