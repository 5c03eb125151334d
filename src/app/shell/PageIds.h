#pragma once
// Page ids: the constant by which every caller names a work page. They follow the
// frame's first pane id; the page that is shown always holds kFirstPaneId as its window id.

#include <array>

inline constexpr int kFirstPaneId = 59648;

inline constexpr int ID_PAGE_FIELD = 59649;
inline constexpr int ID_PAGE_FLOW_CHECK = 59650;
inline constexpr int ID_PAGE_FLOWCHART1 = 59651;
inline constexpr int ID_PAGE_FLOWCHART2 = 59652;
inline constexpr int ID_PAGE_FLOWCHART3 = 59653;
inline constexpr int ID_PAGE_ORIG_SEISMIC_WAVE = 59654;
inline constexpr int ID_PAGE_DAMSITE_WAVE = 59655;
inline constexpr int ID_PAGE_MAKE_SEISMIC_WAVE1 = 59656;
inline constexpr int ID_PAGE_MAKE_SEISMIC_WAVE2 = 59657;
inline constexpr int ID_PAGE_LOWER_SPECTRUM = 59658;
inline constexpr int ID_PAGE_BASE_SPECTRUM = 59659;
inline constexpr int ID_PAGE_ADJUST_SEISMIC_WAVE = 59660;
inline constexpr int ID_PAGE_VISUALIZATION = 59661;
inline constexpr int ID_PAGE_RESP_ORIG_SEISMIC_WAVE = 59662;
inline constexpr int ID_PAGE_RESP_ADJUST_SPECTRUM = 59663;
inline constexpr int ID_PAGE_RESP_VISUALIZATION = 59664;

inline constexpr int kPageCount = 16;

// Index of each page in the page tables (creation order).
enum PageIndex : int {
    kPageField = 0,
    kPageFlowCheck,
    kPageFlowchart1,
    kPageFlowchart2,
    kPageOrigSeismicWave,
    kPageDamsiteWave,
    kPageMakeSeismicWave1,
    kPageMakeSeismicWave2,
    kPageLowerSpectrum,
    kPageBaseSpectrum,
    kPageAdjustSeismicWave,
    kPageVisualization,
    kPageFlowchart3,
    kPageRespOrigSeismicWave,
    kPageRespAdjustSpectrum,
    kPageRespVisualization,
};

struct PageTableEntry {
    int Id;
    const char* WindowName;
};

// Page ids and window names in creation order.
inline constexpr std::array<PageTableEntry, kPageCount> kPageTable{{
    {ID_PAGE_FIELD, "Field"},
    {ID_PAGE_FLOW_CHECK, "FlowCheck"},
    {ID_PAGE_FLOWCHART1, "Flowchart1"},
    {ID_PAGE_FLOWCHART2, "Flowchart2"},
    {ID_PAGE_ORIG_SEISMIC_WAVE, "OrigSeismicWave"},
    {ID_PAGE_DAMSITE_WAVE, "DamsiteWave"},
    {ID_PAGE_MAKE_SEISMIC_WAVE1, "MakeSeismicWave1"},
    {ID_PAGE_MAKE_SEISMIC_WAVE2, "MakeSeismicWave2"},
    {ID_PAGE_LOWER_SPECTRUM, "LowerSpectrum"},
    {ID_PAGE_BASE_SPECTRUM, "BaseSpectrum"},
    {ID_PAGE_ADJUST_SEISMIC_WAVE, "AdjustSeismicWave"},
    {ID_PAGE_VISUALIZATION, "Visualization"},
    {ID_PAGE_FLOWCHART3, "Flowchart3"},
    {ID_PAGE_RESP_ORIG_SEISMIC_WAVE, "RespAdjustSpectrum"},
    {ID_PAGE_RESP_ADJUST_SPECTRUM, "RespAdjustSpectrum"},
    {ID_PAGE_RESP_VISUALIZATION, "RespVisualization"},
}};
