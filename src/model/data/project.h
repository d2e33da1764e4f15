#pragma once

#include "model/data/gamesettings.h"
#include "model/data/keywordlists.h"
#include "model/data/records.h"
#include "model/data/tree.h"

namespace bramblet {

// The whole project as it is saved: every fixed-capacity array and the
// project-level values. What the editor knows only while it runs lives in
// the document's SessionState (model/document/projectdocument.h).
struct Project
{
    ItemTable items;
    ObjectTable objects;
    CharacterTable characters;
    CutsceneTable cutscenes;
    RoomTable rooms;
    RoomCharTable roomChars;
    PlacedCharacter roomCharSwap;
    Array1<LanguageTexts, kLanguages + 1, 0> languages;
    FontTable fonts;
    Array1<SoundPreset, kDspEffects> dspeffects;
    MouseCursor mousecursor;
    CopiedAction actionClipboard;
    MediaPool imagePool, soundPool, musicPool, videoPool;
    KeywordLists keywordLists;
    Array1<RecentScript, kRecentScripts> recentScripts;
    GameSettings gameSettings;
    CommandSettings commandSettings;
    // The media tree (roots IMAGES, MUSIC, SOUNDS, VIDEO) and the project
    // tree (roots 1) CHARACTER .. 5) ROOMS) that the main window shows.
    Tree mediaTree;
    Tree projectTree;

    int resWidth = 640;
    int viewWidth = 840;
    int resHeight = 480;
    int screenRows = 24;
    int walkCell = 20;
    double walkCellDouble = 10.0;
    Array1<QString, 6> gameFontNames;
    QString gameIconPath;
    QString loadingImage;
    QString textSceneImage; // background picture of text scenes
    QString createPath;
    int rightClickMode = 0;
    bool silentDelete = false;
    bool infoTextOn = true;
    bool multipleChoiceFlag = false;
    static constexpr int currentFileVersion = 27;

    Project();

    MediaPool &pool(MediaKind kind);
    const MediaPool &pool(MediaKind kind) const;

    // The fonts are kept packed: the list ends at the first empty name.
    int fontCount() const;

    // Sets the drag centre of effect shape `shape` (1..3) of room `roomSlot`
    // from its four corners.
    void updateShapeCentre(int roomSlot, int shape);
};

// The cursor set of a new project: walk everywhere, loading in state 10.
MouseCursor defaultMouseCursor();

// Drag centre of four corners: the mean of each coordinate, halves to even.
TPoint shapeCentre(const Array1<TPoint, 4> &corners);

} // namespace bramblet
