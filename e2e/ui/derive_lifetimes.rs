// Lifetime parameters must be bounded by `'static`: one error per other
// lifetime parameter, in order, and nothing else of the derive.

use velk_scene_macros::SceneComponent;

#[derive(SceneComponent)]
struct One<'a>(&'a u8);

#[derive(SceneComponent)]
struct Several<'a, 'b: 'static, 'c: 'a, T, const N: usize>(&'a T, &'b T, &'c [T; N]);

fn main() {}
