// A relationship or relationship target that the type cannot hold: the
// error follows the component implementation, which is still emitted, so
// rustc's own errors about the missing implementation follow.

use velk::ecs::entity::Entity;
use velk::ecs::template::{FromTemplate, Template, TemplateContext};
use velk_scene_macros::SceneComponent;

#[derive(SceneComponent)]
#[scene(nothing)]
#[relationship(relationship_target = Targets)]
struct Unit;

#[derive(SceneComponent)]
#[scene(nothing)]
#[relationship(relationship_target = Targets)]
struct TwoNamed {
    a: Entity,
    b: Entity,
}

#[derive(SceneComponent)]
#[scene(nothing)]
#[relationship(relationship_target = Targets)]
struct NoFields {}

#[derive(SceneComponent)]
#[scene(nothing)]
#[relationship_target(relationship = Source)]
struct TwoUnnamed(Vec<Entity>, Vec<Entity>);

#[derive(SceneComponent)]
#[scene(nothing)]
#[relationship(relationship_target = Targets)]
#[relationship_target(relationship = Source)]
enum Both {
    A,
}

#[derive(SceneComponent)]
#[scene(nothing)]
#[relationship_target(relationship = Source)]
struct PublicCollection {
    pub sources: Vec<Entity>,
}

#[derive(SceneComponent)]
#[scene(nothing)]
#[relationship_target(relationship = Source)]
struct CrateCollection(u8, #[relationship] pub(crate) Vec<Entity>);

/// The template every type here is made from.
#[derive(Default)]
struct Blank;

impl Template for Blank {
    type Output = Source;
    fn build(&self, _: &TemplateContext) -> Source {
        Source(Entity::PLACEHOLDER)
    }
}

macro_rules! from_blank {
    ($($ty:ty),*) => {$(
        impl FromTemplate for $ty {
            type Template = Blank;
        }
    )*};
}

/// Pairs the derive accepts: with five implementations of each trait, rustc
/// lists them by name instead of pointing at each.
macro_rules! valid_pair {
    ($source:ident, $target:ident) => {
        #[derive(SceneComponent)]
        #[scene(nothing)]
        #[relationship(relationship_target = $target)]
        struct $source(Entity);

        #[derive(SceneComponent)]
        #[scene(nothing)]
        #[relationship_target(relationship = $source)]
        struct $target(Vec<Entity>);

        from_blank!($source, $target);
    };
}

valid_pair!(Source, Targets);
valid_pair!(Likes, Liked);
valid_pair!(Owns, Owned);
valid_pair!(Guards, Guarded);

fn nothing() -> impl velk::scene::Scene {}

from_blank!(Unit, TwoNamed, NoFields, TwoUnnamed, Both, PublicCollection, CrateCollection);

fn main() {}
