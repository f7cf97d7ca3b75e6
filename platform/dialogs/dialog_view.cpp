// The dialog's objects: Dialog (the dimmed screen, which swallows clicks),
// Card, Title, Message, and Buttons with OkButton and CancelButton.
#include "platform/dialogs/dialog_view.h"

#include "platform/dialogs/native_dialog.h"
#include "platform/engine/back_key.h"
#include "platform/engine/engine.h"
#include "platform/engine/gameobject.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace dialogs {

namespace {

// Builds the dialog's object tree once, then only rewrites its texts and shows or hides it to
// match the top of NativeDialogPlugin's stack. Refresh is the way in: it creates the root when a
// dialog first needs one, and Sync copies the current dialog into the labels. A press goes back to
// the plugin, which changes the stack and calls Refresh again, so no dialog data is decided here.
eng::Ref<DialogView> g_view;

constexpr eng::Vec2 kCard{600, 250};
const eng::Color kCardColour(0.98f, 0.98f, 0.98f, 1);
const eng::Color kTitleColour(0.12f, 0.12f, 0.14f, 1);
const eng::Color kMessageColour(0.33f, 0.34f, 0.37f, 1);
const eng::Color kAccent(0.0f, 0.47f, 0.42f, 1);

eng::GameObject* Child(eng::GameObject* parent, const char* name) {
  eng::GameObject* go = eng::GameObject::Create(name, parent);
  ui::RectTransform::Of(go);
  return go;
}

ui::Text* AddText(eng::GameObject* go, int size, ui::TextAnchor align, eng::Color c, ui::FontStyle style) {
  return ui::Text::AddLabel(go, "", size, align, c, style);
}

// Returns the label, not the button, because Sync later writes the caption through it.
ui::Text* AddButton(eng::GameObject* parent, const char* name, eng::Vec2 pos, void (*press)()) {
  eng::GameObject* go = Child(parent, name);
  ui::RectTransform::Of(go)->Place({0.5f, 0.5f}, {170, 56}, pos);
  auto* img = go->AddComponent<ui::Image>();
  img->color = eng::Color(0.93f, 0.95f, 0.95f, 1);
  auto* b = go->AddComponent<ui::Button>();
  b->targetGraphic = img;
  b->onClick.AddListener([press] { press(); });
  eng::GameObject* lbl = Child(go, "Text");
  ui::RectTransform::Of(lbl)->Stretch();
  return AddText(lbl, 22, ui::TextAnchor::MiddleCenter, kAccent, ui::FontStyle::Bold);
}

void Ok() { NativeDialogPlugin::PressOk(); }
void CancelPress() { NativeDialogPlugin::PressCancel(); }

}  // namespace

DialogView* DialogView::instance() { return g_view.get(); }

void DialogView::Refresh() {
  DialogView* v = g_view.get();
  if (!v) {
    // Nothing is built until there is a dialog to show and an engine to hold it. An existing view
    // skips this test, so closing the last dialog still reaches Sync and hides it.
    if (!NativeDialogPlugin::IsOpen() || !eng::Engine::current()) return;
    eng::GameObject* go = eng::GameObject::Create(kRootName);
    if (!go) return;
    eng::DontDestroyOnLoad(go);
    v = go->AddComponent<DialogView>();
    g_view.reset(v);
  }
  v->Sync();
}

void DialogView::Awake() {
  // Covers a view added by other means than Refresh; one already registered keeps its place.
  if (!g_view) g_view.reset(this);
  // Back answers the dialog on top, as the phone's back button does.
  eng::BackKey::Register(this, eng::back_layer::kSystemDialog, [] {
    // The handler stays registered while the dialog is hidden, so it must check for an open one
    // before it cancels anything.
    if (!NativeDialogPlugin::IsOpen()) return false;
    NativeDialogPlugin::Back();
    return true;
  });
  ui::RectTransform::Of(gameObject());
  auto* canvas = gameObject()->AddComponent<ui::Canvas>();
  canvas->sortingOrder = kSortingOrder;

  // The names Dialog, Buttons, OkButton and CancelButton are part of the button paths in
  // native_dialog.h; rename them in both places.
  eng::GameObject* dialog = Child(gameObject(), "Dialog");
  ui::RectTransform::Of(dialog)->Stretch();
  dialog->AddComponent<ui::Image>()->color = eng::Color(0, 0, 0, 0.55f);  // a ray target: the game stays untouched
  dialog_.reset(dialog);

  eng::GameObject* card = Child(dialog, "Card");
  ui::RectTransform::Of(card)->Place({0.5f, 0.5f}, kCard);
  card->AddComponent<ui::Image>()->color = kCardColour;

  eng::GameObject* title = Child(dialog, "Title");
  // Offsets are from the card's centre: its top edge is at 125, so the title's centre is at 125 -
  // 42 = 83, and the 56 taken off the width leaves 28 on each side.
  ui::RectTransform::Of(title)->Place({0.5f, 0.5f}, {kCard.x - 56, 44}, {0, kCard.y / 2 - 42});
  title_.reset(AddText(title, 28, ui::TextAnchor::MiddleLeft, kTitleColour, ui::FontStyle::Bold));

  eng::GameObject* message = Child(dialog, "Message");
  ui::RectTransform::Of(message)->Place({0.5f, 0.5f}, {kCard.x - 56, 100}, {0, 6});
  message_.reset(AddText(message, 21, ui::TextAnchor::UpperLeft, kMessageColour, ui::FontStyle::Normal));

  eng::GameObject* buttons = Child(dialog, "Buttons");
  ui::RectTransform::Of(buttons)->Place({0.5f, 0.5f}, {kCard.x, 70}, {0, -kCard.y / 2 + 44});
  cancel_.reset(AddButton(buttons, "CancelButton", {70, 0}, &CancelPress));
  ok_.reset(AddButton(buttons, "OkButton", {200, 0}, &Ok));
  Sync();
}

void DialogView::OnDestroy() {
  // Only the registered view clears the reference, so destroying a second one leaves the first in
  // use.
  if (g_view.get() == this) g_view.reset();
}

void DialogView::Sync() {
  eng::GameObject* dialog = dialog_.get();
  // The tree does not exist until Awake has built it.
  if (!dialog) return;
  auto d = NativeDialogPlugin::Current();
  if (d) {
    if (title_) title_->text = d->title;
    if (message_) message_->text = d->message;
    if (ok_) ok_->text = d->positive;
    if (cancel_) cancel_->text = d->negative;
  }
  // Only the Dialog child is switched off. The root and this component stay, ready for the next
  // dialog, and the old texts remain until then.
  dialog->SetActive(d.has_value());
}


}  // namespace dialogs
