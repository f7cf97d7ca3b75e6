// The reward screens of the main menu.
#include "menu/RewardScreens.h"

#include <cmath>

#include "controls/SoundsManager.h"
#include "menu/DailyRewardController.h"
#include "menu/DailyRewardScript.h"
#include "menu/DailyRewardUI.h"
#include "menu/DailyRewards.h"
#include "menu/DailyRewardsInterface.h"
#include "menu/GiftButton.h"
#include "menu/MenuWidgets.h"
#include "menu/RateMe.h"
#include "menu/RewardPictures.h"
#include "menu/RewardUIController.h"
#include "menu/WelcomeReward.h"
#include "platform/engine/animator.h"
#include "platform/engine/back_key.h"
#include "platform/engine/engine.h"
#include "platform/engine/time.h"

namespace menu {

namespace {

namespace w = widgets;
namespace pal = widgets::palette;
using eng::Color;
using eng::GameObject;
using eng::Vec2;

// Turns the sunburst behind a gift.
class Spin : public eng::Component {
 public:
  float degreesPerSecond = 30;
  void Update() override {
    eng::Vec3 e = transform()->localEulerAngles();
    // Unscaled time keeps the burst turning when the time scale is 0, and the wrap at 360 keeps
    // the angle small.
    transform()->setLocalEulerAngles({0, 0, std::fmod(e.z + degreesPerSecond * eng::Time::unscaledDeltaTime(), 360.f)});
  }
};

// The "Reward" animation: the coins pop up and settle.
class RewardPop : public eng::Component {
 public:
  // Polls the Animator on the same object for the trigger and plays the pop by scaling. A trigger
  // during a pop starts it again from 0.
  void Update() override {
    auto* a = GetComponent<eng::Animator>();
    if (a && a->ConsumeTrigger(RewardUIController::kRewardAnimation)) t_ = 0;
    if (t_ < 0) return;
    t_ += eng::Time::unscaledDeltaTime();
    // Half a sine wave: the scale is 1 at the start, 1.35 at 0.225 s and 1 again at 0.45 s. The
    // last frame writes exactly 1 before the pop goes idle, so no odd size is left behind.
    float k = t_ < 0.45f ? 1.f + 0.35f * std::sin(t_ / 0.45f * 3.14159265f) : 1.f;
    transform()->setLocalScale({k, k, 1});
    if (t_ >= 0.45f) t_ = -1;
  }

 private:
  // Seconds into the pop; negative means idle, so the scale is left alone until the first trigger.
  float t_ = -1;
};

// The back key (Escape) on the reward screens: closes the one on top; on
// the welcome it takes the gift, which is offered only once. They are drawn
// over the rest of the menu, the privacy overlay included.
class RewardBackKey : public eng::Component {
 public:
  eng::Ref<WelcomeReward> welcome;
  eng::Ref<RateMe> rate;
  eng::Ref<DailyRewardsInterface> window;
  eng::Ref<RewardUIController> gift;
  // Must match the amount on the collect button, since the back key takes the same gift;
  // BuildRewardScreens fills both from the same data.
  int welcomeCoins = 0;

  static constexpr int kLayer = eng::back_layer::kPanel + 10;

  // Asks for the whole hierarchy, so a screen under a hidden parent counts as closed.
  static bool Up(eng::GameObject* go) { return go && go->activeInHierarchy(); }
  // The claim message needs no test here, because it is a child of the calendar window and cannot
  // be up without it.
  bool Open() const {
    return (gift && Up(gift->gameObject())) || (window && Up(window->canvas.get())) ||
           (rate && Up(rate->gameObject())) || (welcome && Up(welcome->Welcome.get()));
  }
  void Awake() override {
    eng::BackKey::Register(this, kLayer, [this] { return Back(); });
  }
  // Closes at most one screen per press, testing in the reverse of the order they are built in.
  // The claim message comes before the window that holds it, otherwise one press would close the
  // calendar and skip the message. Returns false, with nothing done, when no screen is up.
  bool Back() {
    if (!Open()) return false;
    if (gift && Up(gift->gameObject())) {
      gift->Close();
    } else if (window && Up(window->panelReward.get())) {
      window->OnCloseRewardClick();
    } else if (window && Up(window->canvas.get())) {
      window->OnCloseClick();
    } else if (rate && Up(rate->gameObject())) {
      rate->RateLater();
    } else if (welcome && Up(welcome->Welcome.get())) {
      welcome->GetReward(welcomeCoins);
    }
    return true;
  }
};

// Height of the menu's top bar (title, balance): left undimmed under a
// reward screen, so the coins it pays are seen arriving.
constexpr float kTopBar = 76;

// A screen's backdrop: the menu under it dimmed, the top bar left clear but
// shielded, so nothing under the screen takes a press while it is up.
GameObject* Backdrop(const std::string& name, GameObject* parent) {
  // The dim and the shield are made first, and callers add their content after them. The panel is
  // returned active, so hiding it is left to the caller.
  GameObject* p = w::Fill(name, parent);
  GameObject* dim = w::Fill("Dim", p);
  // Moves the dim's top edge down by the bar's height.
  ui::RectTransform::Of(dim)->setOffsetMax({0, -kTopBar});
  w::AddImage(dim, Color(0.02f, 0.03f, 0.05f, 0.72f));
  GameObject* shield = w::Fill("Shield", p);
  ui::RectTransform::Of(shield)->setOffsetMin({0, 0});
  // With the lower anchor raised to the parent's top edge, the offset set next makes a strip of
  // full width and 76 high, exactly what the dim leaves free.
  ui::RectTransform::Of(shield)->anchorMin = {0, 1};
  ui::RectTransform::Of(shield)->setOffsetMin({0, -kTopBar});
  // Almost invisible, yet still an image with raycast on by default, and that is what stops the
  // presses.
  w::AddImage(shield, Color(0, 0, 0, 0.01f));
  return p;
}

// The default position sits 30 above the panel's centre. The caller gets the card itself, so its
// content is placed relative to the card and not to the screen.
GameObject* Card(GameObject* panel, Vec2 size, Vec2 pos = {0, 30}) {
  GameObject* c = w::Element("Card", panel, {0.5f, 0.5f}, size, pos);
  w::AddImage(c, pal::kPanelLight);
  // Centred 4 below the top edge, the 8 high band lies flush with it.
  GameObject* band = w::Element("Band", c, {0.5f, 1}, {size.x, 8}, {0, -4});
  w::AddImage(band, pal::kAccent, false);
  return c;
}

// White leaves the sprite's own colours untinted, and raycast is off so a picture takes no
// presses. The sprite may be null while building, as for the calendar tiles.
ui::Image* Picture(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 size, Vec2 pos,
                   const std::shared_ptr<media::Sprite>& sprite) {
  GameObject* go = w::Element(name, parent, anchor, size, pos);
  auto* img = w::AddImage(go, Color::White(), false);
  img->sprite = sprite;
  img->preserveAspect = true;
  return img;
}

// Silent when there is no sounds manager.
void Click() {
  if (SoundsManager* sm = SoundsManager::Instance()) sm->PlayButtonSound();
}

// A button's press: the menu's click, then `fn` on the target while it lives.
template <class T>
std::function<void()> Call(T* target, void (T::*fn)()) {
  eng::Ref<T> ref(target);
  return [ref, fn] {
    Click();
    if (T* t = ref.get()) (t->*fn)();
  };
}

// The component passed in lives on another object than this panel, which is returned hidden for
// the caller to attach to it.
GameObject* BuildWelcome(GameObject* canvas, WelcomeReward* welcome, int coins) {
  GameObject* panel = Backdrop(reward_paths::kWelcomePanel, canvas);
  GameObject* card = Card(panel, {760, 420});
  w::Label("Title", card, {0.5f, 1}, {700, 60}, {0, -60}, "WELCOME TO PARKADE!", 40, ui::TextAnchor::MiddleCenter,
           pal::kAccent, ui::FontStyle::Bold);
  w::Label("Message", card, {0.5f, 1}, {700, 40}, {0, -115}, "A gift to start your garage:", 26);
  // The coin ends at x -30 and the left-aligned amount begins at -10, so longer numbers grow away
  // from the coin.
  Picture("Coin", card, {0.5f, 0.5f}, {110, 110}, {-85, 0}, pictures::Coin());
  w::Label("Amount", card, {0.5f, 0.5f}, {200, 80}, {90, 0}, std::to_string(coins), 56,
           ui::TextAnchor::MiddleLeft, pal::kText, ui::FontStyle::Bold);
  // Call only fits methods without arguments, so this button has a lambda of its own that carries
  // the amount.
  eng::Ref<WelcomeReward> ref(welcome);
  w::MakeButton("CollectButton", card, {0.5f, 0}, {300, 76}, {0, 70}, "COLLECT", pal::kGreen, 32, [ref, coins] {
    Click();
    if (WelcomeReward* wr = ref.get()) wr->GetReward(coins);
  });
  panel->SetActive(false);
  return panel;
}

GameObject* BuildRate(GameObject* canvas) {
  GameObject* panel = Backdrop(reward_paths::kRatePanel, canvas);
  // The component sits on the panel it closes, which is why the back key can tell from its object
  // whether the prompt is up.
  auto* rate = panel->AddComponent<RateMe>();
  rate->RatePanel.reset(panel);
  GameObject* card = Card(panel, {760, 400});
  w::Label("Title", card, {0.5f, 1}, {700, 60}, {0, -60}, "ENJOYING PARKADE?", 40, ui::TextAnchor::MiddleCenter,
           pal::kAccent, ui::FontStyle::Bold);
  w::Label("Message", card, {0.5f, 1}, {700, 90}, {0, -150}, "Tell other drivers what you think:\nrate us in the store.",
           26);
  // Centres run from -128 to 128 in steps of 64, which leaves 12 between stars 52 wide.
  for (int i = 0; i < 5; ++i)
    Picture("Star" + std::to_string(i + 1), card, {0.5f, 0.5f}, {52, 52}, {-128.f + 64.f * float(i), -30},
            pictures::Star());
  w::MakeButton("RateNowButton", card, {0.5f, 0}, {250, 76}, {-140, 70}, "RATE NOW", pal::kGreen, 30,
                Call(rate, &RateMe::RateNow));
  w::MakeButton("LaterButton", card, {0.5f, 0}, {250, 76}, {140, 70}, "LATER", pal::kGrey, 30,
                Call(rate, &RateMe::RateLater));
  panel->SetActive(false);
  return panel;
}

// Makes one calendar tile, centred x from the middle of the row, and hands its parts to the
// DailyRewardUI on it. Picture and amount start out empty; only the day number, counted from 1, is
// set here.
DailyRewardUI* BuildTile(GameObject* row, int day, float x) {
  GameObject* tile = w::Element("Day" + std::to_string(day), row, {0.5f, 0.5f}, {140, 190}, {x, 0});
  auto* ui = tile->AddComponent<DailyRewardUI>();
  ui->imageRewardBackground.reset(w::AddImage(tile, pal::kPanel, false));
  ui->textDay.reset(w::Label("DayLabel", tile, {0.5f, 1}, {130, 34}, {0, -24}, "Day " + std::to_string(day), 24,
                             ui::TextAnchor::MiddleCenter, pal::kText, ui::FontStyle::Bold));
  ui->imageReward.reset(Picture("Picture", tile, {0.5f, 0.5f}, {76, 76}, {0, 4}, nullptr));
  ui->textReward.reset(w::Label("Amount", tile, {0.5f, 0}, {136, 52}, {0, 32}, "", 20, ui::TextAnchor::MiddleCenter,
                                pal::kText, ui::FontStyle::Bold));
  // A tick on the picture of a day already taken.
  GameObject* mark = w::Element("Taken", tile, {0.5f, 0.5f}, {36, 36}, {30, -22});
  w::AddImage(mark, pal::kGreen, false);
  w::AddLabel(mark, "\u2713", 24, ui::TextAnchor::MiddleCenter, pal::kText, ui::FontStyle::Bold);
  ui->claimedMark.reset(mark);
  ui->day = day;
  return ui;
}

// Builds the calendar, its claim message and the components behind them, and passes the two
// components back through out. The panel is left hidden, with its window still active inside, so
// switching on the panel brings up the window as well.
void BuildCalendar(GameObject* canvas, RewardScreens& out, const RewardData& data) {
  GameObject* panel = w::Fill(reward_paths::kDailyPanel, canvas);
  auto* calendar = panel->AddComponent<DailyRewards>();
  calendar->rewards = data.days;
  // The components sit on the outer panel and the visible part is this child, so the window can be
  // hidden without switching them off.
  GameObject* window = Backdrop("Window", panel);
  GameObject* card = Card(window, {1160, 500});
  w::Label("Title", card, {0.5f, 1}, {1000, 60}, {0, -52}, "DAILY REWARDS", 40, ui::TextAnchor::MiddleCenter,
           pal::kAccent, ui::FontStyle::Bold);
  auto* iface = panel->AddComponent<DailyRewardsInterface>();
  iface->dailyRewards.reset(calendar);
  iface->canvas.reset(window);
  iface->textStatus.reset(w::Label("Status", card, {0.5f, 1}, {1100, 40}, {0, -102}, "", 24,
                                   ui::TextAnchor::MiddleCenter, pal::kText));
  GameObject* view = w::Element("Days", card, {0.5f, 0.5f}, {1120, 200}, {0, 10});
  // A tile's 140 plus a gap of 15.
  const float stride = 155;
  const int n = int(data.days.size());
  // As wide as all the tiles together: seven days take 1085 and fit the 1120 of the view, while
  // eight take 1240 and do not.
  GameObject* row = w::Element("Row", view, {0.5f, 0.5f}, {stride * float(n), 200});
  for (int d = 1; d <= n; ++d) {
    // Tile centres are spread evenly about the row's middle: with seven days, day 1 is at -465,
    // day 4 at 0 and day 7 at 465.
    DailyRewardUI* t = BuildTile(row, d, stride * (float(d) - 0.5f) - stride * float(n) / 2.f);
    t->showRewardName = false;
    iface->tiles.emplace_back(t);
  }
  iface->dailyRewardsGroup.reset(row);
  // Has to equal the width given to the view above, just as tileStride has to equal the spacing of
  // the tiles; change them together.
  iface->viewWidth = 1120;
  iface->tileStride = stride;
  // Claim and Close share one spot and size, so showing both at once would put one on top of the
  // other.
  iface->btnClaim.reset(
      w::MakeButton("ClaimButton", card, {0.5f, 0}, {300, 76}, {0, 66}, "CLAIM", pal::kGreen, 32,
                    Call(iface, &DailyRewardsInterface::OnClaimClick)));
  iface->btnClose.reset(w::MakeButton("CloseButton", card, {0.5f, 0}, {300, 76}, {0, 66}, "CLOSE", pal::kGrey, 30,
                                      Call(iface, &DailyRewardsInterface::OnCloseClick)));
  iface->btnClose2.reset(w::MakeButton("CloseX", card, {1, 1}, {60, 60}, {-44, -44}, "X", pal::kRed, 28,
                                       Call(iface, &DailyRewardsInterface::OnCloseClick)));

  // A child of the window and made after its card, so it comes over the calendar and disappears
  // with it.
  GameObject* message = Backdrop("Message", window);
  GameObject* mcard = Card(message, {620, 380});
  w::Label("Title", mcard, {0.5f, 1}, {560, 60}, {0, -56}, "REWARD CLAIMED", 36, ui::TextAnchor::MiddleCenter,
           pal::kAccent, ui::FontStyle::Bold);
  iface->imageReward.reset(Picture("Picture", mcard, {0.5f, 0.5f}, {96, 96}, {0, 40}, pictures::Coin()));
  iface->textReward.reset(w::Label("Text", mcard, {0.5f, 0.5f}, {580, 44}, {0, -44}, "", 30,
                                   ui::TextAnchor::MiddleCenter, pal::kText, ui::FontStyle::Bold));
  w::MakeButton("OkButton", mcard, {0.5f, 0}, {220, 70}, {0, 58}, "OK", pal::kGreen, 30,
                Call(iface, &DailyRewardsInterface::OnCloseRewardClick));
  iface->panelReward.reset(message);
  // Hidden on its own as well as through the panel, or opening the calendar would bring the
  // message up too.
  message->SetActive(false);
  panel->SetActive(false);
  out.calendar = calendar;
  out.window = iface;
}

// Builds the window in which a timed gift is shown. The controller sits on the panel itself and
// gets a reference to each part it may switch or fill in.
RewardUIController* BuildGiftWindow(GameObject* canvas) {
  GameObject* panel = Backdrop(reward_paths::kGiftWindow, canvas);
  auto* gift = panel->AddComponent<RewardUIController>();
  GameObject* card = Card(panel, {640, 480});
  // Made before the box, with the same centre, so the box lies in front of it.
  GameObject* burst = w::Element("Sunburst", card, {0.5f, 0.5f}, {420, 420}, {0, 10});
  auto* bi = w::AddImage(burst, Color::White(), false);
  bi->sprite = pictures::Sunburst();
  burst->AddComponent<Spin>();
  gift->sunburst.reset(burst);
  GameObject* box = w::Element("GiftBox", card, {0.5f, 0.5f}, {150, 150}, {0, 10});
  w::AddImage(box, Color::White(), false)->sprite = pictures::GiftBox();
  gift->animatedGiftBox.reset(box);
  GameObject* reward = w::Element("Reward", card, {0.5f, 0.5f}, {360, 130}, {0, 10});
  // RewardPop looks for the Animator on its own object, so the two belong together; without it the
  // pop would never start.
  reward->AddComponent<eng::Animator>();
  reward->AddComponent<RewardPop>();
  // Measured from the left edge: the coin covers 15 to 125 and the amount 140 to 340 of the 360
  // width.
  Picture("Coin", reward, {0, 0.5f}, {110, 110}, {70, 0}, pictures::Coin());
  gift->rewardText.reset(w::Label("Amount", reward, {0, 0.5f}, {200, 100}, {240, 0}, "0", 64,
                                  ui::TextAnchor::MiddleLeft, pal::kText, ui::FontStyle::Bold));
  gift->reward.reset(reward);
  GameObject* congrats = w::Element("Congrats", card, {0.5f, 1}, {600, 60}, {0, -52});
  w::AddLabel(congrats, "CONGRATULATIONS!", 40, ui::TextAnchor::MiddleCenter, pal::kAccent, ui::FontStyle::Bold);
  gift->congratsText.reset(congrats);
  gift->cointext.reset(w::Label("Collected", card, {0.5f, 0}, {600, 30}, {0, 120}, "", 20,
                                ui::TextAnchor::MiddleCenter, pal::kDimText));
  gift->cointextFormat = "Gift coins so far: {0}";
  w::MakeButton("CloseButton", card, {0.5f, 0}, {220, 70}, {0, 60}, "OK", pal::kGreen, 30,
                Call(gift, &RewardUIController::Close));
  // Off from the start, so activating the panel alone shows the box but not its contents.
  for (GameObject* g : {burst, reward, congrats}) g->SetActive(false);
  panel->SetActive(false);
  return gift;
}

}  // namespace

// Builds all the reward screens hidden under the canvas and links them. The order matters: the
// calendar and the gift window must exist before the references to out.window and out.gift are
// taken. Without a buttonParent the screens are still built, but neither menu button is.
RewardScreens BuildRewardScreens(GameObject* canvas, GameObject* buttonParent, const RewardData& data) {
  RewardScreens out;
  // A controller that already exists is kept with its own interval and range, and the gift values
  // in data are then not applied. A new one is created without a parent, apart from the canvas.
  if (!DailyRewardController::Instance) {
    GameObject* host = GameObject::Create("DailyRewardController");
    auto* c = host->AddComponent<DailyRewardController>();
    c->rewardIntervalHours = data.giftIntervalHours;
    c->minRewardValue = data.giftMinCoins;
    c->maxRewardValue = data.giftMaxCoins;
  }

  // A separate object, so the welcome component and the back key stay active while the panels are
  // hidden.
  GameObject* welcomeHost = GameObject::Create("WelcomeReward", canvas);
  auto* welcome = welcomeHost->AddComponent<WelcomeReward>();
  out.welcome = welcome;
  welcome->Welcome.reset(BuildWelcome(canvas, welcome, data.welcomeCoins));
  welcome->Rate.reset(BuildRate(canvas));
  BuildCalendar(canvas, out, data);
  // This is the outer panel, whereas the daily button's script further down gets the window inside
  // it.
  welcome->DailyRewardPanel.reset(out.window->gameObject());
  out.gift = BuildGiftWindow(canvas);
  // The back key registers itself in Awake and gets its references only here; one that is not set
  // counts as a closed screen.
  auto* back = welcomeHost->AddComponent<RewardBackKey>();
  back->welcome.reset(welcome);
  back->rate.reset(welcome->Rate ? welcome->Rate->GetComponent<RateMe>() : nullptr);
  back->window.reset(out.window);
  back->gift.reset(out.gift);
  back->welcomeCoins = data.welcomeCoins;

  if (buttonParent) {
    // Both buttons hang from the parent's top left corner, 80 apart, which leaves 16 between them.
    ui::Button* daily = w::MakeButton("DailyRewardButton", buttonParent, {0, 1}, {190, 64}, {115, -130},
                                      "DAILY\nREWARD", pal::kAccent, 20);
    auto* script = daily->gameObject()->AddComponent<DailyRewardScript>();
    // The name must match the one BuildCalendar gives the backdrop; if they differ, the script's
    // reference stays unset.
    if (eng::Transform* win = out.window->gameObject()->transform()->Find("Window"))
      script->DailyReward.reset(win->gameObject());
    // The script lives on the button it serves, so the button has to exist first and the handler
    // is added afterwards.
    daily->onClick.AddListener(Call(script, &DailyRewardScript::OnDailyRewardButtonClicked));
    // Starts hidden; the welcome component receives the reference through which it can be shown.
    daily->gameObject()->SetActive(false);
    welcome->DailyRewardButton.reset(daily->gameObject());
    out.dailyButton = daily->gameObject();

    ui::Button* giftButton = w::MakeButton("GiftButton", buttonParent, {0, 1}, {190, 64}, {115, -210}, "GIFT",
                                           Color(0.86f, 0.2f, 0.24f, 1), 20);
    auto* gb = giftButton->gameObject()->AddComponent<GiftButton>();
    gb->button.reset(giftButton);
    gb->label.reset(giftButton->gameObject()->GetComponentInChildren<ui::Text>(true));
    gb->window.reset(out.gift);
    eng::Ref<GiftButton> ref(gb);
    giftButton->onClick.AddListener([ref] {
      Click();
      if (GiftButton* g = ref.get()) g->Take();
    });
    out.giftButton = giftButton->gameObject();
  }
  return out;
}

}  // namespace menu
