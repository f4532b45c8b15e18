// Relationship pairs of derived types: the trait functions on the field the
// rule picks (the only field, or the one marked `#[relationship]`, the others
// defaulted), the accessor's offset, the target's collection kept in step
// by the hooks, self reference, linked spawn, and a scene's related list
// with a derived target. Also the storage, mutability and summary-tick
// settings.

#[path = "common/derive_support.rs"]
mod derive_support;

use derive_support::{empty_scene, own_template};
use velk::ecs::component::{Component, ComponentMutability, StorageType};
use velk::ecs::entity::Entity;
use velk::ecs::relationship::{Relationship, RelationshipTarget};
use velk::ecs::world::World;
use velk::scene::SpawnScene;
use velk_scene_macros::{vsn, SceneComponent};

/// One named field: it holds the entity, whatever its name.
#[derive(SceneComponent, Clone, Debug, Default, PartialEq)]
#[scene(empty_scene)]
#[relationship(relationship_target = Crew)]
pub struct Aboard {
    ship: Entity,
}

#[derive(SceneComponent, Clone, Debug, Default, PartialEq)]
#[scene(empty_scene)]
#[relationship_target(relationship = Aboard, linked_spawn)]
pub struct Crew {
    sailors: Vec<Entity>,
}

/// Named fields, one marked; the others are defaulted by `from`.
#[derive(SceneComponent, Clone, Debug, Default, PartialEq)]
#[scene(empty_scene)]
#[relationship(relationship_target = Orbiters, allow_self_referential)]
pub struct Orbits {
    pub radius: u32,
    #[relationship]
    pub center: Entity,
    pub label: String,
}

/// A target whose collection is the second of three fields; the others
/// may be public.
#[derive(SceneComponent, Clone, Debug, Default, PartialEq)]
#[scene(empty_scene)]
#[relationship_target(relationship = Orbits)]
pub struct Orbiters(pub u8, #[relationship] Vec<Entity>, pub String);

/// A tuple struct whose second field holds the entity.
#[derive(SceneComponent, Clone, Debug, Default, PartialEq)]
#[scene(empty_scene)]
#[relationship(relationship_target = Leads)]
#[component(storage = "SparseSet")]
pub struct LedBy(pub u64, #[relationship] pub Entity);

#[derive(SceneComponent, Clone, Debug, Default, PartialEq)]
#[scene(empty_scene)]
#[relationship_target(relationship = LedBy)]
#[component(summary_tick, immutable)]
pub struct Leads(Vec<Entity>);

#[derive(SceneComponent, Clone, Debug, Default, PartialEq)]
#[scene(empty_scene)]
#[component(storage = "Table", storage = "SparseSet", summary_tick)]
#[component(storage = "Table")]
pub struct Settings;

own_template!(Aboard, Crew, Orbits, Orbiters, LedBy, Leads, Settings);

fn mutable<C: Component>() -> bool {
    <C::Mutability as ComponentMutability>::MUTABLE
}

fn main() {
    let e = Entity;

    // The trait functions on the chosen field.
    let mut aboard = <Aboard as Relationship>::from(e(3));
    assert_eq!(aboard, Aboard { ship: e(3) });
    assert_eq!(aboard.get(), e(3));
    aboard.set_risky(e(4));
    assert_eq!(aboard.ship, e(4));
    assert!(!Aboard::ALLOW_SELF_REFERENTIAL);
    assert!(Crew::LINKED_SPAWN);

    let mut orbits = <Orbits as Relationship>::from(e(1));
    assert_eq!(orbits, Orbits { radius: 0, center: e(1), label: String::new() });
    orbits.radius = 5;
    orbits.set_risky(e(2));
    assert_eq!(orbits.get(), e(2));
    assert_eq!(orbits.radius, 5);
    assert!(Orbits::ALLOW_SELF_REFERENTIAL);
    assert!(!Orbiters::LINKED_SPAWN);

    let mut led = <LedBy as Relationship>::from(e(7));
    assert_eq!(led, LedBy(0, e(7)));
    led.set_risky(e(8));
    assert_eq!((led.0, led.get()), (0, e(8)));

    let mut orbiters = <Orbiters as RelationshipTarget>::from_collection_risky(vec![e(1), e(2)]);
    assert_eq!(orbiters, Orbiters(0, vec![e(1), e(2)], String::new()));
    orbiters.collection_mut_risky().push(e(3));
    assert_eq!(orbiters.collection(), &vec![e(1), e(2), e(3)]);

    // The accessor reads the entity at the offset of the chosen field.
    let accessor = Orbits::relationship_accessor().expect("a relationship accessor");
    assert_eq!(
        accessor.related_entity(&Orbits { radius: 9, center: e(42), label: "x".into() }),
        Some(e(42))
    );
    let accessor = LedBy::relationship_accessor().expect("a relationship accessor");
    assert_eq!(accessor.related_entity(&LedBy(u64::MAX, e(43))), Some(e(43)));
    assert!(Crew::relationship_accessor().expect("a target accessor").is_relationship_target());
    assert!(Settings::relationship_accessor().is_none());

    // Settings: a relationship is immutable; storage and summary tick as
    // the keys say, the last key winning.
    assert!(!mutable::<Aboard>() && !mutable::<LedBy>() && !mutable::<Leads>());
    assert!(mutable::<Crew>() && mutable::<Orbiters>() && mutable::<Settings>());
    assert_eq!(LedBy::STORAGE_TYPE, StorageType::SparseSet);
    assert_eq!(Aboard::STORAGE_TYPE, StorageType::Table);
    assert_eq!(Settings::STORAGE_TYPE, StorageType::Table);
    assert!(Leads::HAS_SUMMARY_TICK && Settings::HAS_SUMMARY_TICK);
    assert!(!Aboard::HAS_SUMMARY_TICK);

    // The hooks keep the target's collection in step.
    let mut world = World::new();
    let ship = world.spawn_empty();
    let a = world.spawn_empty();
    let b = world.spawn_empty();
    world.insert(a, Aboard { ship });
    world.insert(b, Aboard { ship });
    assert_eq!(world.get::<Crew>(ship).map(Crew::collection), Some(&vec![a, b]));
    world.remove::<Aboard>(a);
    assert_eq!(world.get::<Crew>(ship).map(Crew::collection), Some(&vec![b]));

    // A relationship with itself stays only where the type allows it.
    world.insert(a, Aboard { ship: a });
    assert_eq!(world.get::<Aboard>(a), None);
    assert_eq!(world.get::<Crew>(a), None);
    let sun = world.spawn_empty();
    world.insert(sun, Orbits { radius: 1, center: sun, label: "self".into() });
    assert_eq!(world.get::<Orbiters>(sun).map(Orbiters::collection), Some(&vec![sun]));

    // Linked spawn: the crew goes down with the ship.
    world.despawn(ship);
    assert!(!world.contains(b));

    // A related list in a scene, with the derived target.
    let planet = world.spawn_scene(vsn! {
        #Planet
        Orbiters [
            Orbits { radius: 10, label: "moon" }
            --
            Orbits { radius: 20 }
        ]
    });
    let moons = world
        .get::<Orbiters>(planet)
        .map(|o| o.collection().clone())
        .expect("the planet's orbiters");
    assert_eq!(moons.len(), 2);
    assert_eq!(
        world.get::<Orbits>(moons[0]),
        Some(&Orbits { radius: 10, center: planet, label: "moon".into() })
    );
    assert_eq!(world.get::<Orbits>(moons[1]).map(|o| (o.radius, o.get())), Some((20, planet)));
    println!("relationships: ok");
}
