#pragma once
// TTSdk: the SDK layer on the Douyin mini-game host. It starts the host container, reads the
// launch options (a sidebar launch is remembered under "isLaunchFromSidebar", the query's appId
// becomes the attribution value), plays one rewarded video and one interstitial advert object
// made at start, checks and opens the host's sidebar, and POSTs a conversion report for
// rewarded videos to the attribution endpoint of SdkSettings.

#include "platform/host/Host.h"
#include "platform/store/JsonUtility.h"
#include "platform/web/Web.h"
#include "services/IAdSdk.h"
#include "services/SdkSettings.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TTSdk final : public IAdSdk {
public:
    /// Launch scene code of a start from the host's sidebar.
    static constexpr const char* SIDEBAR_SCENE = "021036";
    /// Store key (int 1) of a start from the sidebar; never cleared here.
    static constexpr const char* LAUNCH_FROM_SIDEBAR_KEY = "isLaunchFromSidebar";
    /// Report sent when a rewarded video starts.
    static constexpr const char* EVENT_GAME_ADDICTION = "game_addiction";
    /// Report sent when a rewarded video was watched to its end.
    static constexpr const char* EVENT_LT_ROI = "lt_roi";

    /// The attribution value of a report.
    struct AdCallback {
        /// The launch query's appId (empty when there is none).
        std::string callback;
        PLATFORM_JSON_RECORD_FRIEND(AdCallback, callback)
    };
    /// The advert context of a report.
    struct AdReportContext {
        /// The attribution value.
        AdCallback ad;
        PLATFORM_JSON_RECORD_FRIEND(AdReportContext, ad)
    };
    /// One conversion report, as POSTed.
    struct ReportDataPayload {
        /// "game_addiction" or "lt_roi".
        std::string event_type;
        /// The advert context.
        AdReportContext context;
        /// Milliseconds since 1970-01-01 UTC when the report was made.
        int64_t timestamp = 0;
        PLATFORM_JSON_RECORD_FRIEND(ReportDataPayload, event_type, context, timestamp)
    };

    /// An adapter using these settings (advert units, conversion endpoint).
    explicit TTSdk(SdkSettings settings = SdkSettings::Current());
    ~TTSdk() override;
    TTSdk(const TTSdk&) = delete;
    TTSdk& operator=(const TTSdk&) = delete;

    /// Starts the host container; once it is ready: onInitSuccess, the two adverts are made and
    /// loaded, and the launch options are read. A second call is logged and ignored.
    void Init(Action onInitSuccess) override;
    /// Shows the rewarded video, reporting "game_addiction" now and "lt_roi" when watched to the
    /// end; onSuccess at close (ended or not), onFail on a host error. Before the SDK is ready
    /// onSuccess runs at once and the result is false; while the video is already on screen
    /// onFail runs at once and the result is false.
    bool PlayVideo(Action onSuccess, Action onFail) override;
    /// Shows the interstitial: onSuccess at close, onFail on a host error; onFail at once
    /// (false) before the SDK is ready, without an advert, or while it is already on screen.
    bool PlayInterstitial(Action onSuccess, Action onFail) override;
    /// Asks the host about its sidebar; callback runs once: the answer, or false on an error.
    bool CheckScene(BoolAction callback) override;
    /// Not given by the host here: logs a warning and returns an empty string.
    std::string GetUserId() override;
    /// Asks the host to open its sidebar: onSuccess at once, then the request; onFail when the
    /// SDK is not ready.
    void NavigateToScene(Action onSuccess, Action onFail) override;

    /// Makes and loads the rewarded-video advert (logged error before the SDK is ready).
    void LoadRewardedVideoAd();
    /// Makes and loads the interstitial advert (logged error before the SDK is ready).
    void LoadInterstitialAd();
    /// Builds, logs and sends a conversion report of this type; the caller does not wait.
    void ReportEvent(const std::string& eventType);
    /// POSTs JSON to an address and logs how it went; no retry.
    static platform::Routine SendPostRequest(std::string url, std::string jsonData, float timeoutSeconds);

    /// The report record for an event type at a time (milliseconds since 1970 UTC).
    ReportDataPayload MakeReport(const std::string& eventType, int64_t timestampMs) const;
    /// True once the host container has reported ready.
    bool IsInitialized() const { return _isPangleSdkInitialized; }
    /// The attribution value read from the launch query (empty until read or when missing).
    const std::string& LaunchQueryJson() const { return _launchQueryJson; }
    /// The settings in use.
    const SdkSettings& Settings() const { return settings_; }

private:
    // the callbacks of the one play an advert is showing for
    struct Play {
        Action onSuccess;
        Action onFail;
    };

    void OnContainerReady(int code, const std::optional<platform::ContainerEnvironment>& environment,
                          const Action& onInitSuccess);
    void ReadLaunchOptions();
    void OnVideoClosed(bool isEnded);
    void OnVideoError();
    void OnInterstitialClosed();
    void OnInterstitialError();
    void DetachAdverts();

    SdkSettings settings_;
    bool initStarted_ = false;
    bool _isPangleSdkInitialized = false;
    std::string _launchQueryJson;
    std::shared_ptr<platform::MiniGameAd> videoAd;
    std::shared_ptr<platform::MiniGameAd> interAd;
    std::optional<Play> videoPlay_;
    std::optional<Play> interPlay_;
    // adds a listener to an advert event and remembers how to take it off again
    template <class Event, class Listener>
    void Attach(const std::shared_ptr<platform::MiniGameAd>& ad, Event& (platform::MiniGameAd::*event)(),
                Listener listener);
    std::vector<std::function<void()>> detachers_;
    // host callbacks hold a weak copy: an answer arriving after this adapter is gone is dropped
    std::shared_ptr<TTSdk*> self_ = std::make_shared<TTSdk*>(this);
};
