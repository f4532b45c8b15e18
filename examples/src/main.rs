//! A small arena game whose scenes are written with the velk scene macros,
//! and whose own components are derived with `#[derive(SceneComponent)]`.
//!
//! It depends on the umbrella crate `velk` only, so the macros name the
//! scene library as `::velk::scene` and the ECS library as `::velk::ecs`.

use velk::ecs::component::{Component, Mutable};
use velk::ecs::entity::Entity;
use velk::ecs::hierarchy::Children;
use velk::ecs::lifecycle::HookContext;
use velk::ecs::relationship::RelationshipTarget;
use velk::ecs::template::{EntityTemplate, FromTemplate, Template, TemplateContext};
use velk::ecs::world::{DeferredWorld, World};
use velk::scene::{Scene, SceneComponentInfo, SceneList, SpawnScene};
use velk_scene_macros::{vsn, vsn_list, SceneComponent};

/// Makes a type its own template.
macro_rules! own_template {
    ($($ty:ty),* $(,)?) => {$(
        impl FromTemplate for $ty {
            type Template = $ty;
        }
        impl Template for $ty {
            type Output = $ty;
            fn build(&self, _: &TemplateContext) -> $ty {
                self.clone()
            }
        }
    )*};
}

/// Components written by hand that are their own templates.
macro_rules! plain_component {
    ($($ty:ty),* $(,)?) => {$(
        impl Component for $ty {
            type Mutability = Mutable;
        }
        own_template!($ty);
    )*};
}

#[derive(Clone, Debug, Default, PartialEq)]
struct Position {
    x: f32,
    y: f32,
}

#[derive(Clone, Debug, Default, PartialEq)]
struct Health(u32);

#[derive(Clone, Debug, Default, PartialEq)]
enum Team {
    #[default]
    Neutral,
    Red,
    Blue,
}

#[derive(Clone, Debug, Default, PartialEq)]
struct Weapon {
    damage: u32,
}

plain_component!(Position, Health, Team, Weapon);

/// Who an entity attacks: a reference to a named entity of the same scene,
/// resolved when the scene is spawned.
#[derive(Clone, Debug, PartialEq)]
struct Target(Entity);

#[derive(Clone, Default)]
struct TargetTemplate(EntityTemplate);

impl Component for Target {
    type Mutability = Mutable;
}
impl FromTemplate for Target {
    type Template = TargetTemplate;
}
impl Template for TargetTemplate {
    type Output = Target;
    fn build(&self, context: &TemplateContext) -> Target {
        Target(self.0.build(context))
    }
}

/// A scene component: the banner over the arena. Its props decide the scene
/// it stands for; its own fields can still be patched where it is included.
/// Wherever it goes, it needs a position, high up by default.
#[derive(SceneComponent, Clone, Debug, Default, PartialEq)]
#[scene(BannerProps)]
#[require(Position { x: 0.0, y: 20.0 })]
struct Banner {
    text: String,
    visible: bool,
}

#[derive(Default)]
struct BannerProps {
    title: String,
    width: u32,
}

impl Banner {
    fn scene(props: BannerProps) -> impl Scene {
        let width = props.width as usize;
        vsn! {
            Banner { text: { format!("[{:^width$}]", props.title) } }
        }
    }
}

/// A minion of the boss: blue, weak, and announced when it is added.
#[derive(SceneComponent, Clone, Debug, Default, PartialEq)]
#[require(Team::Blue, Health(5))]
#[component(on_add)]
struct Minion;

impl Minion {
    fn scene() -> impl Scene {
        vsn! { Weapon { damage: 1 } }
    }

    fn on_add(world: DeferredWorld, context: HookContext) {
        let health = world.get::<Health>(context.entity).map_or(0, |h| h.0);
        println!(
            "  (hook) a minion joins as {} with {health} health",
            context.entity
        );
    }
}

/// The hero's squad: members point at their leader; the leader's squad
/// lists them, and they leave the arena with the leader.
#[derive(SceneComponent, Clone, Debug, Default, PartialEq)]
#[scene(no_scene)]
#[relationship(relationship_target = Squad)]
struct InSquad(Entity);

#[derive(SceneComponent, Clone, Debug, Default, PartialEq)]
#[scene(no_scene)]
#[relationship_target(relationship = InSquad, linked_spawn)]
struct Squad(Vec<Entity>);

fn no_scene() -> impl Scene {}

own_template!(Banner, Minion, InSquad, Squad);

/// A scene function: a guard standing at `x`.
fn guard(x: f32) -> impl Scene {
    vsn! {
        Team::Blue
        Position { x: x, y: 0.0 }
        Health(50)
    }
}

/// The whole arena: a hero with a sword and a squad of two guards that
/// target the boss, a boss whose minions are related entities, and a banner
/// made from props.
fn arena() -> impl SceneList {
    let boss_health = 300u32;
    vsn_list! {
        #Hero
        Team::Red
        Position { x: -5.0, y: 0.0 }
        Health(100)
        Target(#Boss)
        Children [
            Weapon { damage: 12 }
        ]
        Squad [
            @guard(2.0) Target(#Boss)
            --
            @guard(4.0) Target(#Boss)
        ]
        --
        #Boss
        Team::Blue
        Position { x: 10.0, y: 0.0 }
        Health(boss_health)
        Children [
            @Minion Target(#Hero)
            --
            @Minion Target(#Hero)
        ]
        --
        #Banner
        @Banner { @title: "ARENA", @width: 11, visible: true }
    }
}

fn describe(world: &World, entity: Entity) -> String {
    let name = world.name(entity).unwrap_or("-");
    let team = world
        .get::<Team>(entity)
        .map_or("-".to_string(), |t| format!("{t:?}"));
    let health = world
        .get::<Health>(entity)
        .map_or("-".to_string(), |h| h.0.to_string());
    let target = world.get::<Target>(entity).and_then(|t| world.name(t.0));
    let weapon = world
        .get::<Weapon>(entity)
        .map(|w| format!(", weapon {}", w.damage));
    format!(
        "{entity:?} {name:<6} team {team:<7} health {health:<4} target {}{}",
        target.unwrap_or("-"),
        weapon.unwrap_or_default()
    )
}

fn main() {
    let mut world = World::new();
    println!("Spawning the arena:");
    let roots = world.spawn_scene_list(arena());
    println!("The arena has {} root entities:", roots.len());
    for &root in &roots {
        println!("  {}", describe(&world, root));
        let children = world.get::<Children>(root).map(|c| c.entities().to_vec());
        for child in children.unwrap_or_default() {
            println!("    child {}", describe(&world, child));
        }
        let squad = world.get::<Squad>(root).map(|s| s.collection().clone());
        for member in squad.unwrap_or_default() {
            let leader = world.get::<InSquad>(member).and_then(|m| world.name(m.0));
            println!(
                "    squad {} (leader {})",
                describe(&world, member),
                leader.unwrap_or("-")
            );
        }
    }

    let banner_entity = world.entity_named("Banner").expect("the banner is named");
    let banner = world
        .get::<Banner>(banner_entity)
        .expect("the banner component");
    let position = world
        .get::<Position>(banner_entity)
        .cloned()
        .unwrap_or_default();
    let info = world
        .get::<SceneComponentInfo>(banner_entity)
        .expect("the scene-component info");
    println!(
        "The banner reads {} and is visible: {}; it stands at ({}, {}); its scene ran: {}.",
        banner.text, banner.visible, position.x, position.y, info.scene_applied
    );

    // A scene spawned on its own.
    let lone = world.spawn_scene(vsn! { Team::Neutral Position { x: 0.0, y: 7.0 } });
    let position = world.get::<Position>(lone).cloned().unwrap_or_default();
    println!(
        "A neutral entity stands at ({}, {}).",
        position.x, position.y
    );

    let hero = world.entity_named("Hero").expect("the hero is named");
    let boss = world.entity_named("Boss").expect("the boss is named");
    assert_eq!(world.get::<Target>(hero), Some(&Target(boss)));

    // The squad leaves with its leader.
    let before = world.entities().count();
    world.despawn(hero);
    println!(
        "The hero leaves the arena with the squad: {} entities before, {} after.",
        before,
        world.entities().count()
    );
}
