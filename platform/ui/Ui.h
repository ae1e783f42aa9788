#pragma once
// The UI toolkit: retained widgets on canvases that scale to the screen. Objects carry a
// RectTransform (anchors, pivot, size in reference pixels; x right, y down, origin at the
// top-left) under a Canvas; graphics (UiImage, Text) draw in hierarchy order; selectables
// (Button, Toggle, Slider, InputField) and ScrollView take the pointer and the keys through
// the UiEventSystem; CanvasGroup fades and locks whole branches. Built on the engine layer;
// drawing goes through Dear ImGui's draw lists and font atlas (UiRenderer, UiGlBackend);
// UiSdlInput feeds the window's events in.

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/MoveDirection.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/Rect.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichText.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiEvent.h"
#include "platform/ui/UiEventSystem.h"
#include "platform/ui/UiFontAtlas.h"
#include "platform/ui/UiGlBackend.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiKey.h"
#include "platform/ui/UiRenderer.h"
#include "platform/ui/UiSdlInput.h"
#include "platform/ui/Utf8.h"
