/*
 * Drives a real engine frame by frame and checks when component callbacks, destruction, delayed
 * calls and input edges take effect. Most tests build objects, step the engine, then read either
 * the shared journal that Recorder fills or counters in small components declared inside the test.
 * Creation, activation and deactivation call back at once, while Start, Update and the end of a
 * Destroy need a frame. Assertions therefore depend on exactly how many frames or seconds ran
 * before them.
 */
#include <algorithm>

#include "fixture.h"

using namespace eng;

TEST_F(EngineTest, LifecycleRunsInOrderAndObjectsMadeDuringUpdateStartNextFrame) {
  struct Spawner : Component {
    Journal* j;
    bool spawned = false;
    explicit Spawner(Journal* jj) : j(jj) {}
    void Update() override {
      // Without this guard each Update would create another "late" object and the second frame's
      // journal would mix several of them.
      if (spawned) return;
      spawned = true;
      GameObject::Create("late")->AddComponent<Recorder>(j, "late");
    }
  };
  GameObject* a = GameObject::Create("a");
  a->AddComponent<Recorder>(&j, "a");
  a->AddComponent<Spawner>(&j);
  // Both calls come from inside AddComponent, because the object is already active; no frame has
  // run yet.
  EXPECT_EQ(j.lines, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));

  engine->Step();  // frame 1: a starts and updates; late is created (Awake, OnEnable) but not updated
  EXPECT_LT(j.index("a:Start"), j.index("a:Update"));
  EXPECT_LT(j.index("a:Update"), j.index("a:LateUpdate"));
  EXPECT_TRUE(j.has("late:Awake"));
  EXPECT_FALSE(j.has("late:Start"));
  EXPECT_FALSE(j.has("late:Update"));
  engine->Step();  // frame 2: late starts then updates
  EXPECT_LT(j.index("late:Start"), j.index("late:Update"));

  // Emptied so that the absence checks below speak only of calls made after this point.
  j.lines.clear();
  a->SetActive(false);
  EXPECT_EQ(j.lines, (std::vector<std::string>{"a:OnDisable"}));
  engine->Step();
  EXPECT_FALSE(j.has("a:Update"));
  a->SetActive(true);
  EXPECT_TRUE(j.has("a:OnEnable"));
  // Awake belongs to the first activation only; switching an object off and on again repeats just
  // OnEnable.
  EXPECT_FALSE(j.has("a:Awake"));
}

TEST_F(EngineTest, ObjectsCreatedInactiveAwakeWhenFirstActivatedAndDisabledComponentsSkipUpdate) {
  GameObject* parent = GameObject::Create("p");
  // The child stays active itself, but the inactive parent holds back its component's Awake until
  // the whole chain is active.
  parent->SetActive(false);
  GameObject* child = GameObject::Create("c", parent);
  auto* r = child->AddComponent<Recorder>(&j, "c");
  EXPECT_TRUE(j.lines.empty());
  EXPECT_FALSE(child->activeInHierarchy());
  parent->SetActive(true);
  EXPECT_EQ(j.lines, (std::vector<std::string>{"c:Awake", "c:OnEnable"}));
  // Disabled before its first frame, so Start is put off rather than lost: it comes in the first
  // frame after the component is enabled again.
  r->setEnabled(false);
  engine->Step();
  EXPECT_FALSE(j.has("c:Start"));
  EXPECT_FALSE(j.has("c:Update"));
  r->setEnabled(true);
  engine->Step();
  EXPECT_TRUE(j.has("c:Start"));
}

TEST_F(EngineTest, DestroyTakesEffectAtEndOfFrameAndRefsEmpty) {
  GameObject* root = GameObject::Create("root");
  GameObject* kid = GameObject::Create("kid", root);
  kid->AddComponent<Recorder>(&j, "kid");
  Ref<GameObject> rootRef(root);
  // A second reference, to a component on the child, shows that destroying the root also empties
  // references further down the tree.
  Ref<Recorder> kidRec(kid->GetComponent<Recorder>());

  struct Killer : Component {
    Ref<GameObject> target;
    int seen = 0;
    void Update() override {
      // The reference is empty once the frame that destroyed the target has ended, so later
      // Updates stop here.
      if (!target) return;
      Destroy(target.get());
      // A call on an object destroyed this frame still reaches it.
      seen = target->transform()->childCount();
      Destroy(target.get());  // twice is harmless
    }
  };
  auto* killer = GameObject::Create("killer")->AddComponent<Killer>();
  killer->target = root;
  engine->Step();
  // 1 is the kid: the root still had its child after Destroy was called. 0 would mean the tree was
  // taken apart at once.
  EXPECT_EQ(killer->seen, 1);
  EXPECT_FALSE(rootRef);
  EXPECT_FALSE(kidRec);
  EXPECT_TRUE(j.has("kid:OnDisable"));
  EXPECT_LT(j.index("kid:OnDisable"), j.index("kid:OnDestroy"));
  EXPECT_EQ(GameObject::Find("kid"), nullptr);
  EXPECT_EQ(GameObject::Find("root"), nullptr);
}

TEST_F(EngineTest, DestroyingAComponentLeavesItsObject) {
  GameObject* go = GameObject::Create("go");
  auto* r = go->AddComponent<Recorder>(&j, "r");
  Ref<Recorder> ref(r);
  // Takes the component alone; the object stays and merely stops returning it from GetComponent.
  Destroy(r);
  EXPECT_TRUE(ref);  // until the end of the frame
  engine->Step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
  EXPECT_TRUE(j.has("r:OnDestroy"));
}

TEST_F(EngineTest, DelayedDestroyFollowsGameTime) {
  Ref<GameObject> go(GameObject::Create("temp"));
  Destroy(go.get(), 0.5f);
  // 0.4 s is short of the 0.5 s delay; the next 0.2 s brings game time to 0.6 and past it.
  engine->RunSeconds(0.4);
  EXPECT_TRUE(go);
  engine->RunSeconds(0.2);
  EXPECT_FALSE(go);
}

TEST_F(EngineTest, InstantiateNamesCloneAndAwakesOnceBuilt) {
  struct Probe : Component {
    // Tells three outcomes apart: -1 if Awake didn't run, 0 if it ran inside AddComponent before
    // the template set value, 7 if it waited for the template to finish.
    int valueAtAwake = -1;
    int value = 0;
    void Awake() override { valueAtAwake = value; }
  };
  // The template is a function that fills in an object it is handed. Awake has to be held back
  // until it returns, unlike for a plain AddComponent on an active object.
  Resources::Register("Car", [](GameObject* g) {
    g->setTag("Player");
    auto* p = g->AddComponent<Probe>();
    p->value = 7;  // wired after AddComponent; Awake must see it
    GameObject::Create("Wheel", g);
  });
  GameObject* c = Instantiate("Car", {1, 2, 3}, math::Euler(0, 90, 0));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->name(), "Car(Clone)");
  EXPECT_EQ(c->GetComponent<Probe>()->valueAtAwake, 7);
  EXPECT_NEAR(c->transform()->position().x, 1, 1e-5);
  EXPECT_EQ(GameObject::FindWithTag("Player"), c);
  EXPECT_NE(GameObject::Find("Car(Clone)/Wheel"), nullptr);
  // An unknown name gives null and a log line, not an exception, so callers have to check the
  // result.
  EXPECT_EQ(Instantiate("Missing"), nullptr);
  EXPECT_TRUE(Log::Contains("Instantiate: no template named 'Missing'"));
}

TEST_F(EngineTest, FindSeesActiveObjectsAndFindIncludingInactiveSeesAll) {
  GameObject* ui = GameObject::Create("Canvas");
  GameObject* panel = GameObject::Create("Panel", ui);
  GameObject* btn = GameObject::Create("Button", panel);
  btn->setTag("Finish");
  EXPECT_EQ(GameObject::Find("Canvas/Panel/Button"), btn);
  // A bare name matches at any depth, while a name with slashes is followed as a path.
  EXPECT_EQ(GameObject::Find("Button"), btn);
  EXPECT_EQ(btn->path(), "Canvas/Panel/Button");
  panel->SetActive(false);
  // The button is itself still active; its inactive parent is enough to hide it from Find and
  // FindWithTag.
  EXPECT_EQ(GameObject::Find("Canvas/Panel/Button"), nullptr);
  EXPECT_EQ(GameObject::FindWithTag("Finish"), nullptr);
  EXPECT_EQ(GameObject::FindIncludingInactive("Canvas/Panel/Button"), btn);
  // No component was added to any of the three objects, so null here also shows that a transform
  // doesn't count as one.
  EXPECT_EQ(ui->GetComponentInChildren<Component>(), nullptr);
}

TEST_F(EngineTest, InvokeAndRepeatingCallsFollowGameTimeAndCancelByName) {
  auto* c = GameObject::Create("c")->AddComponent<Component>();
  int once = 0, rep = 0;
  c->Invoke("once", 1.0f, [&] { ++once; });
  // First call after 0.5 s, then every 0.5 s: due at 0.5, 1.0 and 1.5. At 0.9 s one has run, at
  // 1.1 s two.
  c->InvokeRepeating("rep", 0.5f, 0.5f, [&] { ++rep; });
  engine->RunSeconds(0.9);
  EXPECT_EQ(once, 0);
  EXPECT_EQ(rep, 1);
  EXPECT_TRUE(c->IsInvoking("once"));
  engine->RunSeconds(0.2);
  EXPECT_EQ(once, 1);
  EXPECT_FALSE(c->IsInvoking("once"));
  // With game time stopped at about 1.1 s the call due at 1.5 isn't reached, however many frames
  // run.
  Time::setTimeScale(0);
  engine->RunSeconds(2);
  EXPECT_EQ(rep, 2);  // frozen
  Time::setTimeScale(1);
  // Cancelled after time runs again, so the count staying at 2 is now due to the cancel and not to
  // the freeze.
  c->CancelInvoke("rep");
  engine->RunSeconds(2);
  EXPECT_EQ(rep, 2);
}

TEST_F(EngineTest, ScriptedInputPressesByPathAndKeysHaveEdges) {
  struct Btn : Component, IScriptable {
    int clicks = 0;
    // Counts the click and returns true, since the count is above zero after the increment.
    bool ScriptClick() override { return ++clicks > 0; }
  };
  GameObject* canvas = GameObject::Create("Canvas");
  auto* b = GameObject::Create("Start", canvas)->AddComponent<Btn>();
  ScriptedInput::PressAt(3, "Canvas/Start");
  ScriptedInput::KeyAt(2, Key::Space, true);
  ScriptedInput::KeyAt(4, Key::Space, false);
  struct KeyWatch : Component {
    int downs = 0, ups = 0, held = 0;
    void Update() override {
      downs += Input::GetKeyDown(Key::Space);
      ups += Input::GetKeyUp(Key::Space);
      held += Input::GetKey(Key::Space);
    }
  };
  auto* kw = GameObject::Create("kw")->AddComponent<KeyWatch>();
  engine->RunFrames(6);
  EXPECT_EQ(b->clicks, 1);
  EXPECT_EQ(kw->downs, 1);
  EXPECT_EQ(kw->ups, 1);
  // Down in frame 2 and up in frame 4, so the key is held in frames 2 and 3. The frame of the
  // release counts as up, not as held.
  EXPECT_EQ(kw->held, 2);
  EXPECT_FALSE(ScriptedInput::Press("Canvas/Nothing"));
}

TEST_F(EngineTest, KeySetBetweenFramesShowsItsEdgeInTheNextFrame) {
  struct KeyWatch : Component {
    int downs = 0, ups = 0;
    void Update() override {
      downs += Input::GetKeyDown(Key::Enter);
      ups += Input::GetKeyUp(Key::Enter);
    }
  };
  auto* kw = GameObject::Create("kw")->AddComponent<KeyWatch>();
  engine->Step();
  Input::SetKey(Key::Enter, true);
  EXPECT_FALSE(Input::GetKeyDown(Key::Enter));  // shows from the next frame on
  engine->Step();
  EXPECT_EQ(kw->downs, 1);
  engine->Step();
  // The key is still down, but the edge lasts a single frame, so the count doesn't grow.
  EXPECT_EQ(kw->downs, 1);
  Input::SetKey(Key::Enter, false);
  engine->RunFrames(2);
  EXPECT_EQ(kw->ups, 1);
}

TEST_F(EngineTest, DelayedCallsRunOnInactiveObjectsButNotAfterDestroy) {
  GameObject* go = GameObject::Create("panel");
  auto* c = go->AddComponent<Component>();
  int calls = 0;
  c->Invoke("hide", 0.5f, [&] { ++calls; });
  // Deactivating stops updates but leaves pending Invoke calls in place, so "hide" still runs at
  // 0.5 s.
  go->SetActive(false);
  engine->RunSeconds(0.6);
  EXPECT_EQ(calls, 1);
  c->Invoke("again", 0.5f, [&] { ++calls; });
  // The object goes at the end of the next frame, well before "again" is due, and its pending call
  // goes with it.
  Destroy(go);
  engine->RunSeconds(1.0);
  EXPECT_EQ(calls, 1);
}
