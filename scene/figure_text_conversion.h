#pragma once
// How the figure-edit tool gets the figure text it works on.

class CGraphObject;
class CScene;

// The scene's first selected object: a "Figure Text" comes back; for a
// "Text" the user is asked whether to convert it (OK converts it) and null
// comes back either way, so the click that asked does nothing else; any
// other kind comes back as it is; null without a selection.
CGraphObject* GetSelectedFigureText(CScene& scene);
// The same on the process's picture.
CGraphObject* GetSelectedFigureText();
