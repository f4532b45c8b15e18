//! A small arena game whose scenes are written with the velk scene macros.
//!
//! It depends on the umbrella crate `velk` only, so the macros name the
//! scene library as `::velk::scene` and the ECS library as `::velk::ecs`.

use velk::ecs::component::{Component, Mutable};
use velk::ecs::entity::Entity;
use velk::ecs::hierarchy::Children;
use velk::ecs::template::{EntityTemplate, FromTemplate, Template, TemplateContext};
use velk::ecs::world::World;
use velk::scene::{Scene, SceneComponent, SceneList, SpawnScene};
use velk_scene_macros::{vsn, vsn_list};

/// Components that are their own templates.
macro_rules! plain_component {
    ($($ty:ty),* $(,)?) => {$(
        impl Component for $ty {
            type Mutability = Mutable;
        }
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
#[derive(Clone, Debug, Default, PartialEq)]
struct Banner {
    text: String,
    visible: bool,
}

#[derive(Default)]
struct BannerProps {
    title: String,
    width: u32,
}

plain_component!(Banner);

impl SceneComponent for Banner {
    type Props = BannerProps;
    fn scene(props: BannerProps) -> impl Scene {
        let width = props.width as usize;
        vsn! {
            Banner { text: { format!("[{:^width$}]", props.title) } }
            Position { x: 0.0, y: 20.0 }
        }
    }
}

/// A scene function: a guard standing at `x`.
fn guard(x: f32) -> impl Scene {
    vsn! {
        Team::Blue
        Position { x: x, y: 0.0 }
        Health(50)
    }
}

/// The whole arena: a hero with a sword, two guards that target the hero,
/// a boss whose minions are related entities, and a banner made from props.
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
        --
        @guard(2.0) Target(#Hero)
        --
        @guard(4.0) Target(#Hero)
        --
        #Boss
        Team::Blue
        Position { x: 10.0, y: 0.0 }
        Health(boss_health)
        Children [
            Health(5) Target(#Hero)
            --
            Health(5) Target(#Hero)
        ]
        --
        #Banner
        @Banner { @title: "ARENA", @width: 11, visible: true }
    }
}

fn describe(world: &World, entity: Entity) -> String {
    let name = world.name(entity).unwrap_or("-");
    let team = world.get::<Team>(entity).map_or("-".to_string(), |t| format!("{t:?}"));
    let health = world.get::<Health>(entity).map_or("-".to_string(), |h| h.0.to_string());
    let target = world.get::<Target>(entity).and_then(|t| world.name(t.0));
    format!(
        "{entity:?} {name:<5} team {team:<7} health {health:<4} target {}",
        target.unwrap_or("-")
    )
}

fn main() {
    let mut world = World::new();
    let roots = world.spawn_scene_list(arena());
    println!("The arena has {} root entities:", roots.len());
    for &root in &roots {
        println!("  {}", describe(&world, root));
        let children = world.get::<Children>(root).map(|c| c.entities().to_vec());
        for child in children.unwrap_or_default() {
            let weapon = world.get::<Weapon>(child).map(|w| format!(", weapon {}", w.damage));
            println!("    {}{}", describe(&world, child), weapon.unwrap_or_default());
        }
    }

    let banner = world.entity_named("Banner").expect("the banner is named");
    let banner = world.get::<Banner>(banner).expect("the banner component");
    println!("The banner reads {} and is visible: {}.", banner.text, banner.visible);

    // A scene spawned on its own.
    let lone = world.spawn_scene(vsn! { Team::Neutral Position { x: 0.0, y: 7.0 } });
    let position = world.get::<Position>(lone).cloned().unwrap_or_default();
    println!("A neutral entity stands at ({}, {}).", position.x, position.y);

    let hero = world.entity_named("Hero").expect("the hero is named");
    let boss = world.entity_named("Boss").expect("the boss is named");
    assert_eq!(world.get::<Target>(hero), Some(&Target(boss)));
}
