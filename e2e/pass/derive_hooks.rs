// Lifecycle hooks of derived components: a bare key names the type's own
// function, a path names any function (generic, qualified), a call is made
// anew each time the hook runs; relationship hooks run after the user's, in
// the order of the events the world sees.

#[path = "common/derive_support.rs"]
mod derive_support;

use std::sync::atomic::{AtomicUsize, Ordering};

use derive_support::{empty_scene, labelled, log_hook, own_template};
use velk::ecs::component::{Component, ComponentId};
use velk::ecs::entity::Entity;
use velk::ecs::lifecycle::HookContext;
use velk::ecs::world::{DeferredWorld, World};
use velk_scene_macros::SceneComponent;

pub mod hooks {
    use super::*;

    pub fn removed(mut world: DeferredWorld, context: HookContext) {
        world.note(format!("removed {}", context.entity));
    }
}

fn generic_hook<C: Component>(mut world: DeferredWorld, context: HookContext) {
    let name = ComponentId::of::<C>().name();
    world.note(format!("generic_hook::<{name}> {}", context.entity));
}

trait Loud {
    fn shout(world: DeferredWorld, context: HookContext);
}

static CALLS: AtomicUsize = AtomicUsize::new(0);

/// A hook made by a call that counts how often it was made.
fn counted() -> impl Fn(DeferredWorld, HookContext) {
    let call = CALLS.fetch_add(1, Ordering::Relaxed) + 1;
    move |mut world, context| world.note(format!("counted call {call} {}", context.entity))
}

#[derive(SceneComponent, Clone, Debug, Default, PartialEq)]
#[scene(empty_scene)]
#[component(
    on_add,
    on_insert = log_hook,
    on_discard = labelled("discard"),
    on_remove = hooks::removed,
    on_despawn = generic_hook::<Self>
)]
pub struct Watched(u32);

impl Watched {
    /// The hook of the bare key `on_add`; it sees the value already stored.
    fn on_add(mut world: DeferredWorld, context: HookContext) {
        let value = world.get::<Watched>(context.entity).map(|w| w.0);
        world.note(format!("Watched::on_add {} sees {value:?}", context.entity));
    }
}

#[derive(SceneComponent, Clone, Debug, Default, PartialEq)]
#[scene(empty_scene)]
#[component(on_insert = counted(), on_remove = <Self as Loud>::shout)]
#[component(on_insert = counted())]
pub struct Counted;

impl Loud for Counted {
    fn shout(mut world: DeferredWorld, context: HookContext) {
        world.note(format!("Loud::shout {}", context.entity));
    }
}

/// A relationship with hooks of its own.
#[derive(SceneComponent, Clone, Debug, Default, PartialEq)]
#[scene(empty_scene)]
#[relationship(relationship_target = Fans)]
#[component(on_insert = log_hook, on_discard = labelled("Fan discard"), on_remove = labelled("Fan remove"))]
pub struct Fan(Entity);

#[derive(SceneComponent, Clone, Debug, Default, PartialEq)]
#[scene(empty_scene)]
#[relationship_target(relationship = Fan, linked_spawn)]
#[component(on_discard = labelled("Fans discard"), on_despawn = labelled("Fans despawn"))]
pub struct Fans(Vec<Entity>);

/// A relationship target without `linked_spawn`: despawning it leaves the
/// sources, which only lose their relationship.
#[derive(SceneComponent, Clone, Debug, Default, PartialEq)]
#[scene(empty_scene)]
#[relationship(relationship_target = Followers)]
pub struct Follows(Entity);

#[derive(SceneComponent, Clone, Debug, Default, PartialEq)]
#[scene(empty_scene)]
#[relationship_target(relationship = Follows)]
pub struct Followers(Vec<Entity>);

own_template!(Watched, Counted, Fan, Fans, Follows, Followers);

fn main() {
    let mut world = World::new();

    let e = world.spawn_empty();
    world.insert(e, Watched(1));
    assert_eq!(
        world.take_log(),
        [
            "on_add Watched e0",
            "Watched::on_add e0 sees Some(1)",
            "on_insert Watched e0",
            "log_hook e0"
        ]
    );
    world.insert(e, Watched(2));
    assert_eq!(
        world.take_log(),
        ["on_discard Watched e0", "discard e0", "on_insert Watched e0", "log_hook e0"]
    );
    assert_eq!(world.remove::<Watched>(e), Some(Watched(2)));
    assert_eq!(
        world.take_log(),
        ["on_discard Watched e0", "discard e0", "on_remove Watched e0", "removed e0"]
    );
    world.insert(e, Watched(3));
    world.take_log();
    world.despawn(e);
    assert_eq!(
        world.take_log(),
        [
            "on_despawn Watched e0",
            "generic_hook::<Watched> e0",
            "on_discard Watched e0",
            "discard e0",
            "on_remove Watched e0",
            "removed e0",
        ]
    );

    // The later `on_insert` replaces the earlier; the call is made again at
    // every insertion.
    let a = world.spawn_empty();
    let b = world.spawn_empty();
    world.insert(a, Counted);
    world.insert(b, Counted);
    world.remove::<Counted>(b);
    assert_eq!(
        world.take_log(),
        [
            "on_insert Counted e1",
            "counted call 1 e1",
            "on_insert Counted e2",
            "counted call 2 e2",
            "on_remove Counted e2",
            "Loud::shout e2",
        ]
    );
    assert!(<Counted as Component>::on_add().is_none());
    assert!(<Counted as Component>::on_despawn().is_none());

    // The user's hook first, then the relationship's.
    let star = world.spawn_empty();
    let fan = world.spawn_empty();
    world.insert(fan, Fan(star));
    assert_eq!(
        world.take_log(),
        ["on_insert Fan e4", "log_hook e4", "Fan e4 -> e3: added to the target"]
    );
    assert_eq!(world.get::<Fans>(star), Some(&Fans(vec![fan])));

    // Pointing elsewhere: discarded from the old target, added to the new.
    let other = world.spawn_empty();
    world.insert(fan, Fan(other));
    assert_eq!(
        world.take_log(),
        [
            "on_discard Fan e4",
            "Fan discard e4",
            "Fan e4 -> e3: taken from the target",
            "on_insert Fan e4",
            "log_hook e4",
            "Fan e4 -> e5: added to the target",
        ]
    );
    assert_eq!(world.get::<Fans>(star), Some(&Fans(vec![])));
    assert_eq!(world.get::<Fans>(other), Some(&Fans(vec![fan])));

    // Despawning a linked target despawns its sources first, then its own
    // discard hooks run: the user's, then the target's.
    world.despawn(other);
    assert_eq!(
        world.take_log(),
        [
            "on_despawn Fans e5",
            "Fans despawn e5",
            "Fans of e5 despawned: its sources go too",
            "on_discard Fan e4",
            "Fan discard e4",
            "Fan e4 -> e5: taken from the target",
            "on_remove Fan e4",
            "Fan remove e4",
            "on_discard Fans e5",
            "Fans discard e5",
            "Fans of e5 discarded: its sources lose their relationship",
        ]
    );
    assert!(!world.contains(fan));

    // Without `linked_spawn` there is no despawn hook; the sources stay and
    // lose their relationship.
    assert!(<Followers as Component>::on_despawn().is_none());
    let leader = world.spawn_empty();
    let follower = world.spawn_empty();
    world.insert(follower, Follows(leader));
    world.take_log();
    world.despawn(leader);
    assert_eq!(
        world.take_log(),
        [
            "on_discard Followers e6",
            "Followers of e6 discarded: its sources lose their relationship",
            "on_discard Follows e7",
            "Follows e7 -> e6: taken from the target",
        ]
    );
    assert!(world.contains(follower));
    assert_eq!(world.get::<Follows>(follower), None);
    println!("hooks: ok");
}
