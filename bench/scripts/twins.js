// The script workloads in JavaScript: `node --jitless twins.js NAME` prints what NAME.vqs prints.
const fib = n => (n < 2 ? n : fib(n - 1) + fib(n - 2));
const grow = depth =>
  depth === 0 ? { left: 0, right: 0 } : { left: grow(depth - 1), right: grow(depth - 1) };
const count = tree => (tree.left ? 1 + count(tree.left) + count(tree.right) : 1);

function step(ball) {
  ball.x += ball.dx;
  ball.y += ball.dy;
  if (ball.x < 0 || ball.x > 640) ball.dx = -ball.dx;
  if (ball.y < 0 || ball.y > 480) ball.dy = -ball.dy;
  return Math.sqrt(ball.x * ball.x + ball.y * ball.y);
}

var seed, score;
const workloads = {
  empty: () => 0,
  calls: () => fib(35),
  floats(n = 640) {
    let inside = 0;
    for (let py = 0; py < n; py++) {
      const ci = (2 * py) / n - 1;
      for (let px = 0; px < n; px++) {
        const cr = (2 * px) / n - 1.5;
        let zr = 0, zi = 0, k = 0;
        while (k < 50 && zr * zr + zi * zi <= 4) {
          const t = zr * zr - zi * zi + cr;
          zi = 2 * zr * zi + ci;
          zr = t;
          k++;
        }
        inside += k;
      }
    }
    return inside;
  },
  garbage(n = 2000) {
    const kept = grow(14);
    let total = 0;
    for (let i = 0; i < n; i++) total += count(grow(10));
    return total + count(kept);
  },
  globals(n = 8000000) {
    seed = 1;
    score = 0;
    for (let i = 0; i < n; i++) {
      seed = (seed * 75 + 74) % 65537;
      score = seed & 1 ? score + (seed >> 4) : score - 1;
    }
    return score;
  },
  lists(n = 700) {
    let found = 0;
    for (let again = 0; again < n; again++) {
      const marks = {};
      for (let i = 0; i < 8192; i++) marks[i] = 1;
      for (let i = 2; i < 8192; i++) {
        if (!marks[i]) continue;
        found++;
        for (let k = i + i; k < 8192; k += i) marks[k] = 0;
      }
    }
    return found;
  },
  records(n = 12000) {
    const balls = {};
    for (let i = 0; i < 200; i++) balls[i] = { x: i * 3, y: i * 2, dx: 1.5 + (i % 7), dy: 0.5 + (i % 5) };
    let total = 0;
    for (let frame = 0; frame < n; frame++) for (let i = 0; i < 200; i++) total += step(balls[i]);
    return total;
  },
  strings(n = 1200) {
    let total = 0;
    for (let again = 0; again < n; again++) {
      const seen = new Map();
      for (let i = 0; i < 2000; i++) {
        const key = `server${i}:${again}`;
        seen.set(key, i);
        total += key.length + seen.get(key);
      }
    }
    return total;
  },
};
console.log(String(Number(workloads[process.argv[2]]().toPrecision(14))));
