// Generic derived types: type, const and `'static`-bounded lifetime
// parameters with a where clause, in the component, relationship and
// scene-component implementations, their required components and hooks.

#[path = "common/derive_support.rs"]
mod derive_support;

use std::fmt::Debug;
use std::marker::PhantomData;

use velk::ecs::component::{required_component_names, Component, ComponentId, Mutable};
use velk::ecs::entity::Entity;
use velk::ecs::lifecycle::HookContext;
use velk::ecs::relationship::{Relationship, RelationshipTarget};
use velk::ecs::template::{FromTemplate, Template, TemplateContext};
use velk::ecs::world::{DeferredWorld, World};
use velk::scene::{template_value, Scene, SceneComponent, SceneComponentInfo, SpawnScene};
use velk_scene_macros::SceneComponent;

/// What the bag requires: its element type's default, tagged.
#[derive(Clone, Debug, Default, PartialEq)]
pub struct Tag<T>(pub T);

impl<T: Send + Sync + 'static> Component for Tag<T> {
    type Mutability = Mutable;
}

/// How many slots the bag's scene made.
#[derive(Clone, Debug, PartialEq)]
pub struct Slots(pub usize);

impl Component for Slots {
    type Mutability = Mutable;
}

fn added<C: Component>(mut world: DeferredWorld, context: HookContext) {
    let name = ComponentId::of::<C>().name();
    world.note(format!("added::<{name}> {}", context.entity));
}

#[derive(SceneComponent, Clone, Debug, Default, PartialEq)]
#[scene(Self::slots)]
#[require(Tag<T> = Tag(T::default()), Slots(N))]
#[component(on_add = added::<Self>)]
pub struct Bag<'a: 'static, T, const N: usize>
where
    T: Clone + Default + Debug + PartialEq + Send + Sync + 'static,
{
    pub items: Vec<T>,
    pub label: &'a str,
}

impl<'a: 'static, T, const N: usize> Bag<'a, T, N>
where
    T: Clone + Default + Debug + PartialEq + Send + Sync + 'static,
{
    fn slots() -> impl Scene {
        template_value(Slots(N * 10))
    }
}

impl<'a: 'static, T, const N: usize> FromTemplate for Bag<'a, T, N>
where
    T: Clone + Default + Debug + PartialEq + Send + Sync + 'static,
{
    type Template = Bag<'a, T, N>;
}

impl<'a: 'static, T, const N: usize> Template for Bag<'a, T, N>
where
    T: Clone + Default + Debug + PartialEq + Send + Sync + 'static,
{
    type Output = Bag<'a, T, N>;
    fn build(&self, _: &TemplateContext) -> Self {
        self.clone()
    }
}

/// A generic relationship pair: both implementations carry the where
/// clause as written.
#[derive(SceneComponent, Clone, Debug, PartialEq)]
#[scene(empty)]
#[relationship(relationship_target = Links<K>)]
pub struct Link<K>
where
    K: Send + Sync + 'static,
{
    pub kind: PhantomData<K>,
    #[relationship]
    pub to: Entity,
}

#[derive(SceneComponent, Clone, Debug, PartialEq)]
#[scene(empty)]
#[relationship_target(relationship = Link<K>)]
pub struct Links<K>
where
    K: Send + Sync + 'static,
{
    #[relationship]
    from: Vec<Entity>,
    kind: PhantomData<K>,
}

fn empty() -> impl Scene {}

pub struct Nothing<C>(PhantomData<C>);

impl<C> Default for Nothing<C> {
    fn default() -> Self {
        Nothing(PhantomData)
    }
}

impl<K: Send + Sync + 'static> FromTemplate for Link<K> {
    type Template = Nothing<Link<K>>;
}

impl<K: Send + Sync + 'static> FromTemplate for Links<K> {
    type Template = Nothing<Links<K>>;
}

impl<K: Send + Sync + 'static> Template for Nothing<Link<K>> {
    type Output = Link<K>;
    fn build(&self, _: &TemplateContext) -> Link<K> {
        <Link<K> as Relationship>::from(Entity::PLACEHOLDER)
    }
}

impl<K: Send + Sync + 'static> Template for Nothing<Links<K>> {
    type Output = Links<K>;
    fn build(&self, _: &TemplateContext) -> Links<K> {
        <Links<K> as RelationshipTarget>::from_collection_risky(Vec::new())
    }
}

pub struct Friend;
pub struct Rival;

fn main() {
    type Small = Bag<'static, u8, 2>;
    type Words = Bag<'static, String, 3>;

    let mut world = World::new();
    let e = world.spawn_empty();
    world.insert(e, Small { items: vec![1, 2], label: "small" });
    assert_eq!(world.get::<Tag<u8>>(e), Some(&Tag(0)));
    assert_eq!(world.get::<Slots>(e), Some(&Slots(2)));
    assert_eq!(world.get::<SceneComponentInfo>(e), Some(&SceneComponentInfo::new::<Small>(false)));
    assert_eq!(world.take_log(), ["on_add Bag<'_, u8, 2> e0", "added::<Bag<'_, u8, 2>> e0"]);
    assert_eq!(required_component_names::<Words>(), ["Tag<String>", "Slots", "SceneComponentInfo"]);

    let e = world.spawn_scene(<Words as SceneComponent>::scene(()));
    assert_eq!(world.get::<Words>(e), Some(&Words::default()));
    assert_eq!(world.get::<Slots>(e), Some(&Slots(30)));
    assert_eq!(world.get::<Tag<String>>(e), Some(&Tag(String::new())));
    assert_eq!(world.get::<SceneComponentInfo>(e), Some(&SceneComponentInfo::new::<Words>(true)));

    // Two instances of the pair do not mix.
    let hub = world.spawn_empty();
    let a = world.spawn_empty();
    let b = world.spawn_empty();
    world.insert(a, <Link<Friend> as Relationship>::from(hub));
    world.insert(b, <Link<Rival> as Relationship>::from(hub));
    world.insert(b, <Link<Friend> as Relationship>::from(hub));
    assert_eq!(world.get::<Links<Friend>>(hub).map(|l| l.collection().clone()), Some(vec![a, b]));
    assert_eq!(world.get::<Links<Rival>>(hub).map(|l| l.collection().clone()), Some(vec![b]));
    assert_eq!(world.get::<Link<Rival>>(b).map(Relationship::get), Some(hub));
    println!("generic types: ok");
}
