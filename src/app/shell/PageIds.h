#pragma once
// Page ids: the constant by which every caller names a work page. They follow the
// frame's first pane id; the page that is shown always holds kFirstPaneId as its window id.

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
