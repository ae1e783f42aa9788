/*
 * Connects the SDK interface to the mini-game host. Init starts the host container, and its ready
 * callback makes both adverts and then reads the launch options; a play asked for earlier takes a
 * not-ready path. Each play puts its callbacks in a slot, and the advert's close or error event
 * takes them out, so one play gets one answer. Video plays also produce conversion reports, which
 * are posted from a routine. The advert listeners point back at the adapter, so the destructor has
 * to detach them.
 */
#include "services/TTSdk.h"

#include "platform/store/Store.h"

#include <chrono>
#include <utility>

using platform::Host;
using platform::Log;
using platform::Store;

namespace {
const char* BoolText(bool value) {
    return value ? "true" : "false";
}

int64_t NowUnixMilliseconds() {
    using namespace std::chrono;
    // system_clock counts from the Unix epoch; the cast drops the fraction, so 1.9996 seconds
    // gives 1999.
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void LogMap(const char* title, const platform::HostStringMap& map) {
    Log::Info(title);
    for (const auto& [key, value] : map)
        Log::Info(key + ": " + value);
}

// takes the waiting play out first, so a callback that starts the next play is safe
template <class Play> std::optional<Play> TakePlay(std::optional<Play>& slot) {
    std::optional<Play> play = std::move(slot);
    // A moved-from optional still counts as filled, so without the reset the next event would find
    // a used-up play instead of none.
    slot.reset();
    return play;
}
} // namespace

TTSdk::TTSdk(SdkSettings settings) : settings_(std::move(settings)) {}

TTSdk::~TTSdk() {
    // Some listeners capture this; removing them here keeps a later advert event from calling into
    // a destroyed adapter.
    DetachAdverts();
}

void TTSdk::DetachAdverts() {
    // the host may keep its advert objects longer than this adapter lives
    for (const std::function<void()>& detach : detachers_)
        detach();
    detachers_.clear();
}

// Adds a listener and records how to remove it again. The event is passed as a member pointer, so
// the stored detacher can reach the same event later, where the listener's id belongs.
template <class Event, class Listener>
void TTSdk::Attach(const std::shared_ptr<platform::MiniGameAd>& ad, Event& (platform::MiniGameAd::*event)(),
                   Listener listener) {
    int id = ((*ad).*event)().AddListener(std::move(listener));
    // The weak reference lets the host's advert go when its owners drop it; a detacher that finds
    // it gone has nothing to remove.
    std::weak_ptr<platform::MiniGameAd> weak = ad;
    detachers_.push_back([weak, event, id] {
        if (auto live = weak.lock()) ((*live).*event)().RemoveListener(id);
    });
}

void TTSdk::Init(Action onInitSuccess) {
    // The flag stays set after the first call, so a repeated call is only logged and its callback
    // does not run.
    if (initStarted_) {
        Log::Warning("TTSdk: Init called again; the host container is already started.");
        return;
    }
    initStarted_ = true;
    Log::Info("TTSdk: Initializing Pangle SDK...");
    // The host may answer after the adapter is gone; the weak reference then fails to lock and the
    // answer is dropped.
    std::weak_ptr<TTSdk*> self = self_;
    Host::Current().StartContainer(
        [self, onInitSuccess = std::move(onInitSuccess)](
            int code, const std::optional<platform::ContainerEnvironment>& environment) {
            if (auto alive = self.lock()) (*alive)->OnContainerReady(code, environment, onInitSuccess);
        });
}

void TTSdk::OnContainerReady(int code, const std::optional<platform::ContainerEnvironment>& environment,
                             const Action& onInitSuccess) {
    // the host's result code is only logged: the adapter works with whatever the host gives
    Log::Info("TTSdk: container ready, code: " + std::to_string(code) +
              ", host: " + (environment ? environment->hostKind : std::string("none")));
    // Has to be set before the two loads below, which give up with an error while it is false.
    _isPangleSdkInitialized = true;
    // Runs before the adverts exist: a PlayVideo made from this callback finds no video, calls its
    // onSuccess at once and returns false.
    if (onInitSuccess) onInitSuccess();
    LoadRewardedVideoAd();
    LoadInterstitialAd();
    ReadLaunchOptions();
}

void TTSdk::ReadLaunchOptions() {
    Log::Info("LaunchOption: ");
    platform::MiniGameHost& host = Host::Current();
    // Without a host environment the launch query and the stored sidebar flag stay as they are.
    if (!host.Environment()) return;
    platform::LaunchOptions options = host.GetLaunchOptions();
    auto appId = options.query.find("appId");
    // Holds a single query value, not the whole query. MakeReport copies it into the report's ad
    // callback field; it is empty when the launch carried no such entry.
    _launchQueryJson = appId != options.query.end() ? appId->second : std::string();

    Log::Info("path :" + options.path);
    Log::Info("scene :" + options.scene);
    Log::Info("subScene :" + options.subScene);
    Log::Info("group_id :" + options.groupId);
    Log::Info("shareTicket :" + options.shareTicket);
    Log::Info(std::string("is_sticky :") + BoolText(options.isSticky));
    LogMap("query :", options.query);
    LogMap("refererInfo :", options.refererInfo);
    LogMap("extra :", options.extra);

    if (options.scene == SIDEBAR_SCENE) {
        // A launch from another scene does not clear the flag, so one sidebar launch is remembered
        // in later sessions.
        Store::SetInt(LAUNCH_FROM_SIDEBAR_KEY, 1);
        // the flag decides the sidebar gift: it must not wait for the next batch write
        Store::Save();
    }
}

void TTSdk::LoadRewardedVideoAd() {
    if (!_isPangleSdkInitialized) {
        Log::Error("TTSdk: Pangle SDK not initialized. Cannot load Rewarded Video Ad.");
        return;
    }
    if (videoAd) {
        Log::Warning("TTSdk: Rewarded Video Ad already made; loading it again.");
        // The listeners were attached when the advert was made; loading the same object again adds
        // no second set, which would log each event twice.
        videoAd->Load();
        return;
    }
    Log::Info("TTSdk: Requesting to load Rewarded Video Ad...");
    videoAd = Host::Current().CreateRewardedVideoAd(settings_.rewardedVideoAdUnitId);
    if (!videoAd) {
        Log::Error("TTSdk: the host made no Rewarded Video Ad for unit " + settings_.rewardedVideoAdUnitId);
        // videoAd stays null here, so a later call tries to make the advert again, and PlayVideo
        // meanwhile takes its path without a video.
        return;
    }
    Attach(videoAd, &platform::MiniGameAd::OnClose, [](bool isEnded, int count) {
        Log::Info(std::string("激励视频关闭 ended: ") + BoolText(isEnded) +
                  ", count: " + std::to_string(count));
    });
    Attach(videoAd, &platform::MiniGameAd::OnError, [](int code, const std::string&) {
        Log::Info("激励视频错误 errorCode: " + std::to_string(code));
    });
    // the play's own handlers: they answer only the play that is waiting
    Attach(videoAd, &platform::MiniGameAd::OnClose, [this](bool isEnded, int) { OnVideoClosed(isEnded); });
    Attach(videoAd, &platform::MiniGameAd::OnError, [this](int, const std::string&) { OnVideoError(); });
    Log::Info("加载激励视频：");
    // Comes after the listeners, so an event raised during the load is already heard. An error at
    // this point finds no waiting play and is only logged.
    videoAd->Load();
}

void TTSdk::LoadInterstitialAd() {
    if (!_isPangleSdkInitialized) {
        Log::Error("TTSdk: Pangle SDK not initialized. Cannot load Interstitial Ad.");
        return;
    }
    // As with the video, an existing advert is only loaded again and gets no further listeners.
    if (interAd) {
        Log::Warning("TTSdk: Interstitial Ad already made; loading it again.");
        interAd->Load();
        return;
    }
    Log::Info("TTSdk: Requesting to load Interstitial Ad...");
    Log::Info("加载插屏广告：");
    interAd = Host::Current().CreateInterstitialAd(settings_.interstitialAdUnitId);
    if (!interAd) {
        Log::Error("TTSdk: the host made no Interstitial Ad for unit " + settings_.interstitialAdUnitId);
        return;
    }
    interAd->Load();
    Attach(interAd, &platform::MiniGameAd::OnClose, [](bool, int) { Log::Info("插屏广告关闭"); });
    Attach(interAd, &platform::MiniGameAd::OnLoad, [] { Log::Info("插屏广告加载"); });
    Attach(interAd, &platform::MiniGameAd::OnError, [](int code, const std::string& message) {
        Log::Info("错误 ： " + std::to_string(code) + "  " + message);
    });
    Attach(interAd, &platform::MiniGameAd::OnClose, [this](bool, int) { OnInterstitialClosed(); });
    Attach(interAd, &platform::MiniGameAd::OnError,
           [this](int, const std::string&) { OnInterstitialError(); });
}

// A false result comes with onSuccess when there is no video to show, but with onFail when one is
// already on screen. Callers must therefore go by the callbacks, not by the result, to know
// whether the reward was granted.
bool TTSdk::PlayVideo(Action onSuccess, Action onFail) {
    Log::Info("PlayVideo。silderCom1");
    Log::Info(SilderComName());
    if (!_isPangleSdkInitialized || !videoAd) {
        if (_isPangleSdkInitialized)
            Log::Error("TTSdk:not  Rewarded Video Ad .");
        else
            Log::Error("TTSdk: Rewarded Video Ad not ready or SDK not initialized.");
        // no video to show: the reward is granted without one
        if (onSuccess) onSuccess();
        return false;
    }
    if (videoAd->IsShowing()) {
        // the video on screen keeps its own play; a second one would take its callbacks away
        Log::Warning("TTSdk: PlayVideo while a Rewarded Video Ad is on screen; ignored.");
        if (onFail) onFail();
        return false;
    }
    Log::Info("展示激励视频：");
    // Reported for each video about to be shown, however it ends; the second event, in
    // OnVideoClosed, depends on the video having ended.
    ReportEvent(EVENT_GAME_ADDICTION);
    // Filled before Show, so a close or error raised inside that call already finds its callbacks.
    videoPlay_ = Play{std::move(onSuccess), std::move(onFail)};
    videoAd->Show();
    return true;
}

void TTSdk::OnVideoClosed(bool isEnded) {
    std::optional<Play> play = TakePlay(videoPlay_);
    // An error that came first has emptied the slot, so a close following it cannot run onSuccess
    // after onFail.
    if (!play) return;
    // isEnded decides only whether this report goes out; the success callback below runs for every
    // close of a waiting play.
    if (isEnded) ReportEvent(EVENT_LT_ROI);
    if (play->onSuccess) play->onSuccess();
}

void TTSdk::OnVideoError() {
    std::optional<Play> play = TakePlay(videoPlay_);
    if (play && play->onFail) play->onFail();
}

// Here each refusal runs onFail and returns false, a missing advert included, so unlike in
// PlayVideo the result and the callbacks agree.
bool TTSdk::PlayInterstitial(Action onSuccess, Action onFail) {
    if (!_isPangleSdkInitialized) {
        Log::Error("TTSdk: Interstitial Ad not ready or SDK not initialized.");
        if (onFail) onFail();
        return false;
    }
    if (!interAd) {
        Log::Error("TTSdk: no Interstitial Ad to show.");
        if (onFail) onFail();
        return false;
    }
    if (interAd->IsShowing()) {
        Log::Warning("TTSdk: PlayInterstitial while an Interstitial Ad is on screen; ignored.");
        if (onFail) onFail();
        return false;
    }
    // Replaces a play still waiting for an event that never came; its callbacks are then dropped
    // without being run.
    interPlay_ = Play{std::move(onSuccess), std::move(onFail)};
    interAd->Show();
    return true;
}

void TTSdk::OnInterstitialClosed() {
    // The first of close and error uses up the play, and whichever follows finds the slot empty.
    std::optional<Play> play = TakePlay(interPlay_);
    if (play && play->onSuccess) play->onSuccess();
}

void TTSdk::OnInterstitialError() {
    std::optional<Play> play = TakePlay(interPlay_);
    if (play && play->onFail) play->onFail();
}

bool TTSdk::CheckScene(BoolAction callback) {
    // the answer goes out once: a failed check is a "no", never a "yes"
    auto answered = std::make_shared<bool>(false);
    // This lambda is copied into both the success and the error callback. A bool captured by value
    // would be split between the copies, so the flag is shared: a success with true followed by an
    // error gives the caller a single true.
    auto answer = [callback, answered](bool available) {
        if (*answered) return;
        *answered = true;
        if (callback) callback(available);
    };
    platform::SceneCheckCallbacks callbacks;
    callbacks.success = [answer](bool available) {
        answer(available);
        Log::Info(std::string("check scene success，") + BoolText(available));
    };
    callbacks.complete = [] { Log::Info("check scene complete"); };
    callbacks.error = [answer](int code, const std::string& message) {
        Log::Info("check scene error, errCode:" + std::to_string(code) + ", errMsg:" + message);
        answer(false);
    };
    Host::Current().CheckScene(std::move(callbacks));
    // True says that the host was asked; whether the scene is available comes only through the
    // callback.
    return true;
}

std::string TTSdk::GetUserId() {
    Log::Warning(
        "TTSdk: GetUserId: Not implemented in this Pangle SDK wrapper example. Returning empty string.");
    return {};
}

void TTSdk::NavigateToScene(Action onSuccess, Action onFail) {
    if (!_isPangleSdkInitialized) {
        if (onFail) onFail();
        return;
    }
    Log::Info("TTSdk: Navigating to scene 'sidebar'...");
    // Runs before the host is asked, so it marks the request and not its outcome. The host's own
    // success or error is only logged below, and onFail is used only before the container is
    // ready.
    if (onSuccess) onSuccess();
    platform::NavigateOptions options;
    options.scene = "sidebar";
    options.activityId = "";
    platform::NavigateCallbacks callbacks;
    callbacks.success = [] { Log::Info("navigate to scene success"); };
    callbacks.complete = [] { Log::Info("navigate to scene complete"); };
    callbacks.error = [](int code, const std::string& message) {
        Log::Info("navigate to scene error, errCode:" + std::to_string(code) + ", errMsg:" + message);
    };
    Host::Current().NavigateToScene(options, std::move(callbacks));
}

// The time is a parameter, so the same event, time and launch query give the same payload.
TTSdk::ReportDataPayload TTSdk::MakeReport(const std::string& eventType, int64_t timestampMs) const {
    ReportDataPayload payload;
    payload.event_type = eventType;
    payload.context.ad.callback = _launchQueryJson;
    payload.timestamp = timestampMs;
    return payload;
}

void TTSdk::ReportEvent(const std::string& eventType) {
    Log::Info("ReportEvent.eventType:" + eventType);
    Log::Info("ReportEvent._launchQueryJson:" + _launchQueryJson);
    // Built and logged before the address is checked, so the payload can be read in the log even
    // when reports are not sent.
    std::string jsonData = platform::JsonUtility::ToJson(MakeReport(eventType, NowUnixMilliseconds()));
    Log::Info("ReportEvent.jsonData:" + jsonData);
    Log::Info(SilderComName());

    std::string why;
    // Worked out anew for each report. An empty result covers both an unset and an unusable base,
    // and why tells which it was.
    std::string url = settings_.ConversionUrl(&why);
    if (url.empty()) {
        Log::Info("TTSdk: report not sent: " + why);
        return;
    }
    platform::Component* host = silderCom();
    // A host that is present but inactive is passed over just like a missing one. This branch
    // returns, so the strings moved into it are not used again by the fallback below.
    if (host && host->IsActiveAndEnabled()) {
        host->StartCoroutine(
            SendPostRequest(std::move(url), std::move(jsonData), settings_.reportTimeoutSeconds));
        return;
    }
    // no live routine host (no SDK root yet): send anyway, the answer is logged the same way
    Log::Warning("TTSdk: no routine host for the report; sending it without one.");
    platform::World* world = platform::World::Current();
    // A routine needs a world to run on; without one the report is dropped, not queued for later.
    if (!world) {
        Log::Error("TTSdk: Error sending report: no world to run the request - Response: ");
        return;
    }
    world->StartRoutine(nullptr,
                        SendPostRequest(std::move(url), std::move(jsonData), settings_.reportTimeoutSeconds));
}

// The strings are taken by value so that the routine keeps its own copies while it is suspended,
// after ReportEvent and its locals are gone. The body uses no member of the adapter.
platform::Routine TTSdk::SendPostRequest(std::string url, std::string jsonData, float timeoutSeconds) {
    platform::WebRequest request = platform::WebRequest::Post(url, jsonData);
    Log::Info("ReportEvent.POST");
    Log::Info("ReportEvent.SetRequestHeader");
    request.SetRequestHeader("Content-Type", "application/json");
    request.SetTimeoutSeconds(timeoutSeconds);
    Log::Info("TTSdk: Sending POST to " + url + " with data: " + jsonData);
    request.Send();
    // Suspends the routine until the request has ended. Read any earlier, the result could still
    // be InProgress, which the test below would log as a failure.
    co_await request.Wait();
    // anything short of a clean answer is a failed report: it is logged and dropped
    if (request.Result() != platform::WebResult::Success) {
        // A 404 is a ProtocolError and is logged here, possibly with the server's text, while a
        // 204 counts as Success.
        Log::Error("TTSdk: Error sending report: " + request.Error() + " - Response: " + request.Text());
    } else {
        Log::Info("TTSdk: Report sent successfully. Response: " + request.Text());
    }
}
