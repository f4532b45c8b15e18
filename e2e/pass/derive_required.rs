// Required components: every way of naming one and its value, inserted with
// the derived component when the entity lacks them, depth first, without
// replacing what the entity has; and the scene-component info that every
// derived component requires.

#[path = "common/derive_support.rs"]
mod derive_support;

use derive_support::{empty_scene, own_template, plain_component};
use velk::ecs::component::required_component_names;
use velk::ecs::component::{Component, Mutable};
use velk::ecs::world::World;
use velk::scene::SceneComponentInfo;
use velk_scene_macros::SceneComponent;

#[derive(Clone, Debug, Default, PartialEq)]
pub struct Plain(u32);

#[derive(Clone, Debug, PartialEq)]
pub struct Speed(f32);

impl Default for Speed {
    fn default() -> Self {
        Speed(1.0)
    }
}

impl From<u8> for Speed {
    fn from(value: u8) -> Self {
        Speed(f32::from(value) * 10.0)
    }
}

#[derive(Clone, Debug, Default, PartialEq)]
pub struct Pos {
    x: i32,
    y: i32,
}

impl Pos {
    fn new(x: i32) -> Pos {
        Pos { x, y: -1 }
    }
}

#[derive(Clone, Debug, Default, PartialEq)]
pub struct Wrap<T: Clone + Default + Send + Sync + 'static>(T);

own_template!(Wrap<u8>, Wrap<String>);

#[derive(Clone, Debug, Default, PartialEq)]
pub enum Kind {
    #[default]
    A,
    B(u32),
    C {
        x: u32,
    },
}

pub mod shapes {
    #[derive(Clone, Debug, Default, PartialEq)]
    pub struct Round(pub u32);

    #[derive(Clone, Debug, Default, PartialEq)]
    pub struct Square {
        pub side: u32,
    }

    impl Square {
        pub fn unit() -> Square {
            Square { side: 1 }
        }
    }

    #[derive(Clone, Debug, Default, PartialEq)]
    pub enum Mood {
        #[default]
        Calm,
        Angry,
    }
}

plain_component!(Plain, Speed, Pos, Kind, shapes::Round, shapes::Square, shapes::Mood);

impl<T: Clone + Default + Send + Sync + 'static> Component for Wrap<T> {
    type Mutability = Mutable;
}

fn make_pos() -> Pos {
    Pos { x: 7, y: 8 }
}

/// Every entry form, across two `require` attributes.
#[derive(SceneComponent, Clone, Debug, Default, PartialEq)]
#[scene(empty_scene)]
#[require(Plain, Speed = 4u8, Pos { x: 1, y: 2 }, Wrap<u8>)]
#[require(shapes::Round(5), shapes::Square::unit(), Kind::B(9), shapes::Mood::Angry)]
pub struct Everything;

/// The forms the first type could not hold: a constructor, a struct variant,
/// `Variant = expression`, a tuple struct call, `Type = expression`.
#[derive(SceneComponent, Clone, Debug, Default, PartialEq)]
#[scene(empty_scene)]
#[require(Pos::new(3), Kind::C { x: 6 }, shapes::Mood::Calm = shapes::Mood::Angry, Wrap::<String>(String::from("w")))]
pub struct Others;

#[derive(SceneComponent, Clone, Debug, Default, PartialEq)]
#[scene(empty_scene)]
#[require(Kind::A, Plain = Plain(2), Speed = make_speed())]
pub struct Variants;

fn make_speed() -> Speed {
    Speed(0.5)
}

/// Requirements of requirements come in depth first.
#[derive(SceneComponent, Clone, Debug, Default, PartialEq)]
#[scene(empty_scene)]
#[require(Middle, Pos = make_pos())]
pub struct Top;

#[derive(SceneComponent, Clone, Debug, Default, PartialEq)]
#[scene(empty_scene)]
#[require(Plain(11))]
pub struct Middle;

/// An empty `require` attribute requires nothing but the info.
#[derive(SceneComponent, Clone, Debug, Default, PartialEq)]
#[scene(empty_scene)]
#[require()]
pub struct Nothing;

own_template!(Everything, Others, Variants, Top, Middle, Nothing);

fn info<T>() -> SceneComponentInfo {
    SceneComponentInfo::new::<T>(false)
}

fn main() {
    let mut world = World::new();

    let e = world.spawn_empty();
    world.insert(e, Everything);
    assert_eq!(world.get::<Plain>(e), Some(&Plain(0)));
    assert_eq!(world.get::<Speed>(e), Some(&Speed(40.0)));
    assert_eq!(world.get::<Pos>(e), Some(&Pos { x: 1, y: 2 }));
    assert_eq!(world.get::<Wrap<u8>>(e), Some(&Wrap(0)));
    assert_eq!(world.get::<shapes::Round>(e), Some(&shapes::Round(5)));
    assert_eq!(world.get::<shapes::Square>(e), Some(&shapes::Square { side: 1 }));
    assert_eq!(world.get::<Kind>(e), Some(&Kind::B(9)));
    assert_eq!(world.get::<shapes::Mood>(e), Some(&shapes::Mood::Angry));
    // The scene-component info is registered last.
    assert_eq!(world.get::<SceneComponentInfo>(e), Some(&info::<Everything>()));
    assert_eq!(
        required_component_names::<Everything>(),
        [
            "Plain",
            "Speed",
            "Pos",
            "Wrap<u8>",
            "Round",
            "Square",
            "Kind",
            "Mood",
            "SceneComponentInfo"
        ]
    );
    assert_eq!(
        world.component_names(e),
        [
            "Everything",
            "Plain",
            "Speed",
            "Pos",
            "Wrap<u8>",
            "Round",
            "Square",
            "Kind",
            "Mood",
            "SceneComponentInfo"
        ]
    );

    let e = world.spawn_empty();
    world.insert(e, Others);
    assert_eq!(world.get::<Pos>(e), Some(&Pos { x: 3, y: -1 }));
    assert_eq!(world.get::<Kind>(e), Some(&Kind::C { x: 6 }));
    assert_eq!(world.get::<shapes::Mood>(e), Some(&shapes::Mood::Angry));
    assert_eq!(world.get::<Wrap<String>>(e), Some(&Wrap("w".to_string())));
    assert_eq!(
        required_component_names::<Others>(),
        ["Pos", "Kind", "Mood", "Wrap<String>", "SceneComponentInfo"]
    );

    let e = world.spawn_empty();
    world.insert(e, Variants);
    assert_eq!(world.get::<Kind>(e), Some(&Kind::A));
    assert_eq!(world.get::<Plain>(e), Some(&Plain(2)));
    assert_eq!(world.get::<Speed>(e), Some(&Speed(0.5)));

    // Depth first: Middle, then what Middle requires, then Pos.
    let e = world.spawn_empty();
    world.insert(e, Top);
    assert_eq!(world.component_names(e), ["Top", "Middle", "Plain", "SceneComponentInfo", "Pos"]);
    assert_eq!(world.get::<Plain>(e), Some(&Plain(11)));
    assert_eq!(world.get::<Pos>(e), Some(&Pos { x: 7, y: 8 }));
    // The first info inserted is Middle's, which Top's does not replace.
    assert_eq!(world.get::<SceneComponentInfo>(e), Some(&info::<Middle>()));

    // What the entity has already stays.
    let e = world.spawn_empty();
    world.insert(e, Plain(99));
    world.insert(e, Pos { x: -5, y: -5 });
    world.insert(e, Top);
    assert_eq!(world.get::<Plain>(e), Some(&Plain(99)));
    assert_eq!(world.get::<Pos>(e), Some(&Pos { x: -5, y: -5 }));

    let e = world.spawn_empty();
    world.insert(e, Nothing);
    assert_eq!(required_component_names::<Nothing>(), ["SceneComponentInfo"]);
    assert_eq!(world.component_names(e), ["Nothing", "SceneComponentInfo"]);
    println!("required components: ok");
}
