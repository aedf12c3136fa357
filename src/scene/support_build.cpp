// The device services of the scene: the reminders left when the game quits, the support links
// (feedback mail, terms, privacy; the settings screen binds its buttons to them) and the tips
// pool of the HUD's tip strip, all from the deployment's support data (support.json).
#include "device/mail_to.h"
#include "device/notification_mono.h"
#include "device/pool_of_tips.h"
#include "device/support_config.h"
#include "device/term_of_service_privacy_policy.h"
#include "scene/scene_build.h"
#include "ui/banner_text.h"

namespace kx::scene {

void BuildSupport(engine::Engine& engine, SceneParts&) {
  const Kestrix::SupportConfig config = Kestrix::ReadSupportConfig();

  // The reminders keep themselves across scene loads: made once per run.
  if (!engine.FindObjectOfType<Kestrix::NotificationMono>(true)) {
    auto& reminders =
        engine.CreateObject("NotificationMono").AddComponent<Kestrix::NotificationMono>();
    reminders.channelId = config.package_id;
    reminders.title = config.app_title;
  }

  engine::GameObject& links = engine.CreateObject("SupportLinks");
  auto& mail = links.AddComponent<Kestrix::MailTo>();
  mail.address = config.feedback_address;
  mail.subject = config.feedback_subject;
  auto& pages = links.AddComponent<Kestrix::TermOfServicePrivacyPolicy>();
  pages.tosURL = config.terms_url;
  pages.ppURL = config.privacy_url;

  // The HUD's scrolling strip is the tips label.
  if (auto* banner = engine.FindObjectOfType<Kestrix::BannerText>(true);
      banner && banner->bannerText) {
    auto& tips = banner->gameObject().AddComponent<Kestrix::PoolOfTips>();
    tips.label = banner->bannerText.get();
    tips.pool = config.tips;
  }
}

}  // namespace kx::scene
