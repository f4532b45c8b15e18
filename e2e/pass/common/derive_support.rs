// What the run-pass cases of `#[derive(SceneComponent)]` share: templates for
// derived types, a scene that adds nothing, hooks that write to the world's
// log, and a mapper that records the entities it is given. Included by each
// case with `#[path = "common/derive_support.rs"] mod derive_support;`.

#![allow(dead_code, unused_macros)]

use velk::ecs::entity::{Entity, EntityMapper};
use velk::ecs::lifecycle::HookContext;
use velk::ecs::world::DeferredWorld;
use velk::scene::Scene;

/// Makes each type its own template, as the scene-component derive expects
/// of the types it is given.
macro_rules! own_template {
    ($($ty:ty),* $(,)?) => {$(
        impl ::velk::ecs::template::FromTemplate for $ty {
            type Template = $ty;
        }
        impl ::velk::ecs::template::Template for $ty {
            type Output = $ty;
            fn build(&self, _: &::velk::ecs::template::TemplateContext) -> $ty {
                ::core::clone::Clone::clone(self)
            }
        }
    )*};
}
#[allow(unused_imports)]
pub(crate) use own_template;

/// A component written by hand, its own template too.
macro_rules! plain_component {
    ($($ty:ty),* $(,)?) => {$(
        impl ::velk::ecs::component::Component for $ty {
            type Mutability = ::velk::ecs::component::Mutable;
        }
        $crate::derive_support::own_template!($ty);
    )*};
}
#[allow(unused_imports)]
pub(crate) use plain_component;

/// A scene that adds nothing, for `#[scene(empty_scene)]`.
pub fn empty_scene() -> impl Scene {}

/// A hook that logs its name.
pub fn log_hook(mut world: DeferredWorld, context: HookContext) {
    world.note(format!("log_hook {}", context.entity));
}

/// A hook made by a call: it logs `label`.
pub fn labelled(label: &'static str) -> impl Fn(DeferredWorld, HookContext) {
    move |mut world, context| world.note(format!("{label} {}", context.entity))
}

/// Maps entity n to entity n + 100 and records every entity it is given.
#[derive(Default)]
pub struct RecordingMapper {
    pub seen: Vec<Entity>,
}

impl EntityMapper for RecordingMapper {
    fn get_mapped(&mut self, source: Entity) -> Entity {
        self.seen.push(source);
        Entity(source.0 + 100)
    }
}
