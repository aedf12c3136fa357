// The boosters' effects: the star rain of gold time over the whole floor, and one money rain
// per currency slot while the robot hand sorts.
#include "floor/kestrix_manager.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_assets.h"
#include "scene/scene_build.h"
#include "scene/scene_look.h"

namespace kx::scene {

using engine::Engine;
using engine::GameObject;
using engine::Vec3;

namespace {

render::ParticleSystem& Rain(Engine& engine, GameObject& parent, std::string name, Vec3 at,
                             std::string_view material, render::Color colour, float rate) {
  GameObject& object = engine.CreateObject(std::move(name), &parent);
  object.transform.localPosition = at;
  object.transform.localEulerAngles = Vec3(180.0f, 0.0f, 0.0f);  // emits downwards
  auto& rain = object.AddComponent<render::ParticleSystem>();
  if (auto* assets = render::RenderAssets::Find(engine)) rain.SetSharedMaterial(assets->materials.Get(material));
  rain.loop = true;
  rain.duration = 2.0f;
  rain.emission.ratePerSecond = rate;
  rain.emission.maxParticles = 80;
  rain.emission.lifetime = 1.6f;
  rain.emission.startSpeed = 1.2f;
  rain.emission.spreadDegrees = 35.0f;
  rain.emission.startSize = 0.12f;
  rain.emission.gravity = 2.0f;
  rain.emission.startColor = colour;
  rain.emission.endColor = colour.WithAlpha(0.0f);
  return rain;
}

}  // namespace

void BuildEffects(Engine& engine, SceneParts& parts) {
  using namespace look;
  GameObject& effects = engine.CreateObject("Effects");
  Kestrix::KestrixManager& manager = *parts.manager;
  manager.starRainEffect = &Rain(engine, effects, "StarRain", Vec3(0.0f, 3.5f, 0.5f), "star",
                                 kGold, 40.0f);
  const auto count = static_cast<int>(manager.listSlot.size());
  manager.moneyRainEffect.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const float x = (static_cast<float>(i) - 0.5f * static_cast<float>(count - 1)) * kSlotSpacing;
    manager.moneyRainEffect.emplace_back(Rain(engine, effects, "MoneyRain_" + std::to_string(i),
                                              Vec3(x, 2.5f, kSlotZ), "money_rain",
                                              render::Color::White(), 12.0f));
  }
}

}  // namespace kx::scene
