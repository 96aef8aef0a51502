// The puzzle board: which tile lies in which cell, where the blank is, which cells touch.
#ifndef VELMOR_VELMORDOC_H
#define VELMOR_VELMORDOC_H

#include "../framework/afxwin.h"

#include "BoardCells.h"

// The runtime library's linear congruential generator, kept here so a scramble is
// the same on every build and a test can give the seed.
class CBoardRandom
{
public:
    void Seed(unsigned int nSeed) { m_nState = nSeed; }
    int Next()
    {
        m_nState = m_nState * 214013u + 2531011u;
        return static_cast<int>((m_nState >> 16) & 0x7FFF);
    }

private:
    unsigned int m_nState = 1;
};

// The board document: holds the game state and the move rule, and draws nothing.
class CVelmorDoc : public CDocument
{
    DECLARE_DYNCREATE(CVelmorDoc)
    DECLARE_MESSAGE_MAP()

public:
    CVelmorDoc();
    ~CVelmorDoc() override;
    void Serialize(CArchive& ar) override;
    BOOL OnNewDocument() override;

    // Deals a fresh board seeded from the clock in whole seconds.
    void Scramble();
    // Deals the board that the seed gives; Scramble with the clock's seed.
    void ScrambleWithSeed(unsigned int nSeed);
    // Swaps the tile in nCell with the blank when the two cells share an edge.
    // m_nBlank is left for the caller to update.
    BOOL MoveTile(int nCell);

    BOOL m_bAdjacent[kCellCount][kCellCount];
    int m_nBlank;
    int m_nBoard[kCellCount];
};

#endif
