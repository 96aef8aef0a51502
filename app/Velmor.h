// The application object: start-up and the tile images.
#ifndef VELMOR_VELMOR_H
#define VELMOR_VELMOR_H

#include "../framework/afxwin.h"
#include "../view/BoardLayout.h"

// The resource ID of each tile image, by tile image index (tile + 13 x orientation).
extern const UINT g_nTileIconID[kTileImages];

class CVelmorApp : public CWinApp
{
    DECLARE_MESSAGE_MAP()

public:
    CVelmorApp();
    ~CVelmorApp() override;
    BOOL InitInstance() override;

    void OnAppAbout();

    // Loaded once at start-up at their own 32 x 32 pixels, whatever the scale, and kept
    // for the whole run.
    HICON m_hTileIcon[kTileImages];
};

extern CVelmorApp theApp;

#endif
