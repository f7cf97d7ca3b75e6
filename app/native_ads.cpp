// The native-ad card: its parts, wired to the presenter, laid out by the slot.
#include "app/native_ads.h"

#include "app/house_ad_scenes.h"
#include "menu/MenuWidgets.h"
#include "platform/ads/fan.h"
#include "platform/engine/engine.h"
#include "platform/ui/ui.h"

namespace app {

namespace {

namespace w = menu::widgets;
namespace pal = menu::widgets::palette;
using eng::Color;
using eng::GameObject;
using Side = houseads::NativeAdSlot::Side;

// Text colours are nearly opaque white to grey, with the title brightest; the blue is the face of
// the call-to-action button rather than a text colour.
constexpr Color kTitle(0.98f, 0.98f, 1.f, 1);
constexpr Color kSocial(0.78f, 0.82f, 0.88f, 1);
constexpr Color kBody(0.9f, 0.91f, 0.94f, 1);
constexpr Color kSponsored(0.86f, 0.86f, 0.8f, 1);
constexpr Color kCallToAction(0.12f, 0.5f, 0.95f, 1);

// Makes a label with no text yet. Its position and its 10 by 10 size are only nominal, since the
// slot lays the parts out.
ui::Text* Part(GameObject* parent, const std::string& name, ui::TextAnchor align, Color c,
               ui::FontStyle style = ui::FontStyle::Normal) {
  GameObject* go = w::Element(name, parent, {0, 0}, {10, 10});
  return ui::Text::AddLabel(go, "", 14, align, c, style);
}

// Like Part, but for an image. It takes no taps itself, so one on the icon or the media goes to
// what lies behind, the card's own background.
GameObject* Picture(GameObject* parent, const std::string& name) {
  GameObject* go = w::Element(name, parent, {0, 0}, {10, 10});
  auto* raw = go->AddComponent<ui::RawImage>();
  raw->color = Color(1, 1, 1, 0);  // clear until an ad brings its picture
  raw->raycastTarget = false;
  return go;
}

// The house GIF card shown in the ad's place: a caption and the GIF, which
// opens the promoted game's store page when tapped.
void AddGifSplash(GameObject* root) {
  // The child takes its name from the presenter's constant, so the two must keep sharing it.
  GameObject* gif = w::Element(NativeAdTest::kGifChild, root, {0, 0}, {10, 10});
  w::AddImage(gif, Color(0.1f, 0.12f, 0.17f, 0.92f), false);
  ui::Text* caption = w::Label("Caption", gif, {0.5f, 1}, {10, 26}, {0, -16}, "MORE GAMES", 16,
                               ui::TextAnchor::MiddleCenter, pal::kAccent, ui::FontStyle::Bold);
  // These anchors replace the fixed 10-unit width given above: the caption spans the card's width
  // less 8 on each side, from 4 to 30 below the top edge. On a card 320 wide it is 304 by 26.
  auto* crt = caption->rectTransform();
  crt->anchorMin = {0, 1};
  crt->anchorMax = {1, 1};
  crt->setOffsetMin({8, -30});
  crt->setOffsetMax({-8, -4});
  GameObject* frame = w::Fill("Frame", gif);
  // The top inset of 32 keeps the GIF 2 units clear of the caption, whose lower edge is at 30; the
  // other three sides keep a margin of 8.
  ui::RectTransform::Of(frame)->setOffsetMax({-8, -32});
  ui::RectTransform::Of(frame)->setOffsetMin({8, 8});
  MakeGifDisplay(w::Fill("Gif", frame), gif);
  gif->SetActive(false);
}

}  // namespace

// Builds the root, the presenter on it, the parts the presenter refers to, and last the slot that
// places them. The root starts at the landscape size. A new part must be handed to the presenter
// here as well as created.
NativeAdTest* AddNativeAd(GameObject* parent, const std::string& name, const NativeAdPlacement& p) {
  eng::BuildScope scope;
  GameObject* root = w::Element(name, parent, {0, 0}, {p.landscapeMax.x, p.landscapeMax.y});
  root->setTag(p.tag);
  auto* bg = w::AddImage(root, NativeAdTest::HiddenBackground());
  bg->raycastTarget = true;  // taps on the card do not reach the screen below

  auto* ad = root->AddComponent<NativeAdTest>();
  ad->nativetype = p.type;
  ad->Adplace = p.place;
  // The click handler below holds this reference rather than the bare pointer, and tests it before
  // use, so a click after the presenter is gone does nothing.
  eng::Ref<NativeAdTest> A(ad);

  ad->sponsored.reset(Part(root, "Sponsored", ui::TextAnchor::MiddleLeft, kSponsored, ui::FontStyle::Bold));
  ad->sponsored->text = "Sponsored";
  GameObject* choices = w::Element("AdChoices", root, {0, 0}, {10, 10});
  w::AddImage(choices, Color(0.95f, 0.96f, 0.98f, 0.9f));
  w::AddLabel(choices, "AdChoices", 11, ui::TextAnchor::MiddleCenter, Color(0.1f, 0.3f, 0.65f, 1));
  ad->adChoices.reset(choices->AddComponent<fan::AdChoices>());
  choices->AddComponent<ui::Button>()->onClick.AddListener([A] {
    if (A) A->openAdchoicelink();
  });

  ad->iconImage.reset(Picture(root, "Icon"));
  ad->advertiserName.reset(Part(root, "Title", ui::TextAnchor::MiddleLeft, kTitle, ui::FontStyle::Bold));
  ad->socialContext.reset(Part(root, "SocialContext", ui::TextAnchor::UpperLeft, kSocial));
  ad->mediaView.reset(Picture(root, "Media"));
  ad->body.reset(Part(root, "Body", ui::TextAnchor::UpperLeft, kBody));

  // The call to action: a plain face so that it takes any size the slot gives.
  GameObject* cta = w::Element("CallToAction", root, {0, 0}, {10, 10});
  // The image is kept so that the button can use it as its target graphic.
  auto* face = w::AddImage(cta, kCallToAction);
  auto* button = cta->AddComponent<ui::Button>();
  button->targetGraphic = face;
  w::AddLabel(cta, "", 20, ui::TextAnchor::MiddleCenter, Color::White(), ui::FontStyle::Bold);
  ad->callToActionButton.reset(button);

  // Added after the ordinary parts, so it follows them among the root's children.
  AddGifSplash(root);

  auto* slot = root->AddComponent<houseads::NativeAdSlot>();
  // The slot gets its own reference to each object to keep clear of; an empty list leaves it with
  // none.
  for (GameObject* a : p.avoid) slot->avoid.emplace_back(a);
  slot->floor.reset(p.floor);
  slot->landscape = p.landscape;
  slot->portrait = p.portrait;
  slot->landscapeMax = p.landscapeMax;
  slot->portraitMax = p.portraitMax;
  return ad;
}

GameObject* AddNativeAdPair(GameObject* holder, NativeAdPlacement right, NativeAdtype leftType,
                           Adplacementtype leftPlace) {
  // The parameter is a copy, so the sides the caller set are overridden here without touching the
  // caller's placement.
  right.landscape = Side::Right;
  right.portrait = Side::Below;
  GameObject* made = AddNativeAd(holder, "NativeRight", right)->gameObject();
  // Copied after the changes above, so the left ad shares the tag, avoid list, floor and landscape
  // size. Its type, place, sides and portrait size are then replaced.
  NativeAdPlacement left = right;
  left.type = leftType;
  left.place = leftPlace;
  left.landscape = Side::Left;
  left.portrait = Side::Above;
  left.portraitMax = {1040, 700};
  AddNativeAd(holder, "NativeLeft", left);
  return made;
}

void AddLevelNativeAds(GameObject* pause, GameObject* success, GameObject* fail) {
  struct End {
    GameObject* panel;
    NativeAdtype type;
    Adplacementtype place;
  };
  for (const End& e : {End{pause, NativeAdtype::Pause, Adplacementtype::Pause},
                       End{success, NativeAdtype::Success, Adplacementtype::Success},
                       End{fail, NativeAdtype::Fail, Adplacementtype::Fail}}) {
    // A null panel gets no ad; the others are still handled.
    if (!e.panel) continue;
    // A fresh placement for each panel, so one panel's avoid list does not carry over to the next.
    NativeAdPlacement p;
    p.type = e.type;
    p.place = e.place;
    p.tag = "Panal";
    // The card and the panel's own buttons.
    for (eng::Transform* child : e.panel->transform()->children())
      if (child->gameObject()->name() == "Card" || child->gameObject()->GetComponent<ui::Button>())
        p.avoid.push_back(child->gameObject());
    // The cross-promotion icon sits at the left edge: the ad goes right of
    // the card, or above it on a tall screen.
    p.landscape = Side::Right;
    p.portrait = Side::Above;
    // Called once the children have been collected, so the new ad is not in its own avoid list.
    AddNativeAd(e.panel, "NativeAd", p);
  }
}

}  // namespace app
