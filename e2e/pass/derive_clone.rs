// Clone behaviour of derived components: the default chosen by what the
// type implements, a behaviour named with `clone_behavior = ...`, and the
// relationship rules, seen in the behaviour and in cloned entities.

#[path = "common/derive_support.rs"]
mod derive_support;

use std::any::Any;

use derive_support::{empty_scene, own_template};
use velk::ecs::component::Component;
use velk::ecs::entity::Entity;
use velk::ecs::template::{FromTemplate, Template, TemplateContext};
use velk::ecs::world::World;
use velk_scene_macros::SceneComponent;

/// `Clone`: copied by default.
#[derive(SceneComponent, Clone, Debug, Default, PartialEq)]
#[scene(empty_scene)]
pub struct Copyable(u32);

/// Not `Clone`: the library's default.
#[derive(SceneComponent, Debug, Default, PartialEq)]
#[scene(empty_scene)]
pub struct Unique(u32);

#[derive(Default)]
pub struct UniqueTemplate;

impl FromTemplate for Unique {
    type Template = UniqueTemplate;
}

impl Template for UniqueTemplate {
    type Output = Unique;
    fn build(&self, _: &TemplateContext) -> Unique {
        Unique(0)
    }
}

/// `Clone`, but left out of clones.
#[derive(SceneComponent, Clone, Debug, Default, PartialEq)]
#[scene(empty_scene)]
#[component(clone_behavior = Ignore)]
pub struct Ignored(u32);

/// Copied by a function of its own, which doubles the value.
#[derive(SceneComponent, Clone, Debug, Default, PartialEq)]
#[scene(empty_scene)]
#[component(clone_behavior = Custom(double))]
pub struct Doubled(u32);

fn double(source: &dyn Any) -> Option<Box<dyn Any + Send + Sync>> {
    let value = source.downcast_ref::<Doubled>()?;
    Some(Box::new(Doubled(value.0 * 2)))
}

/// Generic types: the rule is chosen once for all parameters, so a type
/// that is `Clone` only when its parameter is takes the base rule, and one
/// whose bounds make it `Clone` is copied.
#[derive(SceneComponent, Clone, Debug, Default, PartialEq)]
#[scene(empty_scene)]
pub struct Boxed<T: Default + Send + Sync + 'static>(T);

#[derive(SceneComponent, Clone, Debug, Default, PartialEq)]
#[scene(empty_scene)]
pub struct Cloned<T: Clone + Default + Send + Sync + 'static>(T);

impl<T: Default + Send + Sync + 'static> FromTemplate for Boxed<T> {
    type Template = Boxed<T>;
}

impl<T: Default + Send + Sync + 'static> Template for Boxed<T> {
    type Output = Boxed<T>;
    fn build(&self, _: &TemplateContext) -> Boxed<T> {
        Boxed(T::default())
    }
}

impl<T: Clone + Default + Send + Sync + 'static> FromTemplate for Cloned<T> {
    type Template = Cloned<T>;
}

impl<T: Clone + Default + Send + Sync + 'static> Template for Cloned<T> {
    type Output = Cloned<T>;
    fn build(&self, _: &TemplateContext) -> Cloned<T> {
        self.clone()
    }
}

/// A relationship that is `Clone`: the clone points at the same target.
/// `clone_behavior` has no effect on a relationship.
#[derive(SceneComponent, Clone, Debug, Default, PartialEq)]
#[scene(empty_scene)]
#[relationship(relationship_target = Members)]
#[component(clone_behavior = Ignore)]
pub struct MemberOf(Entity);

#[derive(SceneComponent, Clone, Debug, Default, PartialEq)]
#[scene(empty_scene)]
#[relationship_target(relationship = MemberOf)]
pub struct Members(Vec<Entity>);

/// A relationship that is not `Clone`.
#[derive(SceneComponent, Debug, Default, PartialEq)]
#[scene(empty_scene)]
#[relationship(relationship_target = Owned)]
pub struct OwnedBy(Entity);

#[derive(SceneComponent, Debug, Default, PartialEq)]
#[scene(empty_scene)]
#[relationship_target(relationship = OwnedBy)]
pub struct Owned(Vec<Entity>);

#[derive(Default)]
pub struct Nothing<T>(std::marker::PhantomData<T>);

impl FromTemplate for OwnedBy {
    type Template = Nothing<OwnedBy>;
}

impl FromTemplate for Owned {
    type Template = Nothing<Owned>;
}

impl<C: Default> Template for Nothing<C> {
    type Output = C;
    fn build(&self, _: &TemplateContext) -> C {
        C::default()
    }
}

own_template!(Copyable, Ignored, Doubled, MemberOf, Members);

fn behaviour<C: Component>() -> String {
    format!("{:?}", C::clone_behavior())
}

fn main() {
    assert_eq!(behaviour::<Copyable>(), "Custom");
    assert_eq!(behaviour::<Unique>(), "Default");
    assert_eq!(behaviour::<Ignored>(), "Ignore");
    assert_eq!(behaviour::<Doubled>(), "Custom");
    assert_eq!(behaviour::<Boxed<u8>>(), "Default");
    assert_eq!(behaviour::<Cloned<u8>>(), "Custom");
    assert_eq!(behaviour::<MemberOf>(), "Custom");
    assert_eq!(behaviour::<Members>(), "Ignore");
    assert_eq!(behaviour::<OwnedBy>(), "Default");
    assert_eq!(behaviour::<Owned>(), "Ignore");

    let mut world = World::new();
    let e = world.spawn_empty();
    world.insert(e, Copyable(1));
    world.insert(e, Unique(2));
    world.insert(e, Ignored(3));
    world.insert(e, Doubled(4));
    world.take_log();
    let copy = world.clone_entity(e);
    assert_eq!(world.get::<Copyable>(copy), Some(&Copyable(1)));
    assert_eq!(world.get::<Unique>(copy), None);
    assert_eq!(world.get::<Ignored>(copy), None);
    assert_eq!(world.get::<Doubled>(copy), Some(&Doubled(8)));
    assert_eq!(
        world.take_log(),
        [
            "clone Copyable copied",
            "clone SceneComponentInfo copied",
            "clone Unique default, left out",
            "clone Ignored ignored",
            "clone Doubled copied",
        ]
    );

    // A cloned relationship joins its target's collection through its hook;
    // the target's collection is never copied.
    let club = world.spawn_empty();
    let member = world.spawn_empty();
    world.insert(member, MemberOf(club));
    let second = world.clone_entity(member);
    assert_eq!(world.get::<MemberOf>(second), Some(&MemberOf(club)));
    assert_eq!(world.get::<Members>(club), Some(&Members(vec![member, second])));
    let club_copy = world.clone_entity(club);
    assert_eq!(world.get::<Members>(club_copy), None);

    let owner = world.spawn_empty();
    let thing = world.spawn_empty();
    world.insert(thing, OwnedBy(owner));
    let thing_copy = world.clone_entity(thing);
    assert_eq!(world.get::<OwnedBy>(thing_copy), None);
    assert_eq!(world.get::<Owned>(owner), Some(&Owned(vec![thing])));
    println!("clone behaviour: ok");
}
