#pragma once

#include "features/knowledge_base/models/editor_document.h"

namespace quelta {

// Switching a page between its block list and its canvas. The scene stays in the document in both modes,
// so shapes, ink, edges, the camera and the cards' places survive a round trip through document mode.
namespace CanvasMode {

// Lays the top-level blocks out as cards, reusing the places their cards had before.
EditorDocument enterCanvas(const EditorDocument& document);
// The cards' blocks in reading order (by y, then x).
EditorDocument exitCanvas(const EditorDocument& document);

}  // namespace CanvasMode

}  // namespace quelta
