// FXKIconListEditFiled: the icon list's in-place label editor, a text field
// laid over an item's text while the user renames it (the list routes keys
// to it, places it at every layout and commits or cancels the edit; see
// icon_list_edit.cpp). It answers FOX's meta-class query as FXText (no
// message map of its own). Owned by the list as its child window. GUI
// thread only.
#pragma once

#include <fox-1.6/fx.h>

namespace FX {

class FXKIconListEditFiled : public FXText {
public:
    // Word-wrapping, without scroll bars, framed by a line.
    FXKIconListEditFiled(FXComposite* parent, FXObject* target, FXSelector selector);
};

} // namespace FX
